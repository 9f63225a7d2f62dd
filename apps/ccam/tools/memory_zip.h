// A small in-memory ZIP writer over libzip, for the build-time snapshot tool
// and the tests' archive fixtures. Header-only; not part of the library.
#pragma once

#include <zip.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ccam::tools {

struct ZipEntry {
  std::string name;
  std::vector<std::uint8_t> data;
  bool deflate = true;
  // When set, the entry is encrypted with AES-256 and this password.
  std::optional<std::string> password;
};

// The bytes of a ZIP archive holding `entries` in order (a name ending in '/'
// makes a folder entry), or none when libzip fails.
inline std::optional<std::vector<std::uint8_t>> write_zip(const std::vector<ZipEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (!buffer) return std::nullopt;
  zip_source_keep(buffer);
  zip_error_init(&error);
  zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (!za) {
    zip_source_free(buffer);
    return std::nullopt;
  }
  bool ok = true;
  for (const auto& e : entries) {
    zip_int64_t index = -1;
    if (!e.name.empty() && e.name.back() == '/') {
      index = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      zip_source_t* data = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
      if (!data) {
        ok = false;
        break;
      }
      index = zip_file_add(za, e.name.c_str(), data, ZIP_FL_ENC_UTF_8);
      if (index < 0) {
        zip_source_free(data);
        ok = false;
        break;
      }
      zip_set_file_compression(za, static_cast<zip_uint64_t>(index),
                               e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, e.deflate ? 1 : 0);
    }
    if (index < 0) {
      ok = false;
      break;
    }
    // A fixed time keeps the archive bytes reproducible.
    zip_file_set_mtime(za, static_cast<zip_uint64_t>(index), 1735689600, 0);
    if (e.password && zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                              e.password->c_str()) != 0) {
      ok = false;
      break;
    }
  }
  if (!ok) {
    zip_discard(za);
    zip_source_free(buffer);
    return std::nullopt;
  }
  if (zip_close(za) != 0) {
    zip_discard(za);
    zip_source_free(buffer);
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  if (zip_source_open(buffer) == 0) {
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    if (size > 0) {
      out.resize(static_cast<std::size_t>(size));
      if (zip_source_read(buffer, out.data(), out.size()) != size) ok = false;
    }
    zip_source_close(buffer);
  } else {
    ok = false;
  }
  zip_source_free(buffer);
  if (!ok) return std::nullopt;
  return out;
}

// Sets the uncompressed size that every header of entry `name` declares (the
// local header and the central directory's) to `size`, leaving the data and
// its checksum as they are. Gives the number of headers changed: 2 when the
// entry is found once.
inline int set_declared_size(std::vector<std::uint8_t>& zip, std::string_view name,
                             std::uint32_t size) {
  const auto u16 = [&zip](std::size_t at) {
    return static_cast<std::size_t>(zip[at]) | static_cast<std::size_t>(zip[at + 1]) << 8;
  };
  const auto named = [&zip, name](std::size_t at, std::size_t length) {
    return at + length <= zip.size() &&
           std::string_view(reinterpret_cast<const char*>(zip.data() + at), length) == name;
  };
  const auto put32 = [&zip, size](std::size_t at) {
    for (std::size_t i = 0; i < 4; ++i) zip[at + i] = static_cast<std::uint8_t>(size >> (8 * i));
  };
  int changed = 0;
  for (std::size_t at = 0; at + 46 <= zip.size(); ++at) {
    if (zip[at] != 'P' || zip[at + 1] != 'K') continue;
    if (zip[at + 2] == 3 && zip[at + 3] == 4 && named(at + 30, u16(at + 26))) {
      put32(at + 22);
      ++changed;
    } else if (zip[at + 2] == 1 && zip[at + 3] == 2 && named(at + 46, u16(at + 28))) {
      put32(at + 24);
      ++changed;
    }
  }
  return changed;
}

}  // namespace ccam::tools
