// Test helpers for the reference holder: a session over a fresh store file,
// the small archive of the limbs' acts read from the build folder and zipped
// in memory, a dBase append helper that adds one act version, and the storing
// of a small nomenclature as the imported snapshot.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ccam/domain/nomenclature.h"
#include "ccam/storage/nomenclature_snapshot.h"
#include "foundation/storage/sealed_store.h"
#include "memory_zip.h"
#include "modules/procedure_log/infrastructure/ccam/stored_ccam_reference.h"
#include "session_fixture.h"

namespace tavrel::core::testing {

// Acts of the shipped tables in force at their version date, 2026-01-01 (the
// figure of the tables' own description).
inline constexpr std::uint32_t kShippedActCount = 8257;
// Acts of the limb archive: the shipped acts whose codes begin with M (460)
// or N (557). Each has its latest version only, which none of them ends, so
// all are in force at its version date.
inline constexpr std::uint32_t kLimbActCount = 1017;

// The files of `folder` by file name.
inline std::map<std::string, Bytes> read_tables(const std::filesystem::path& folder) {
  std::map<std::string, Bytes> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Read in one call: a loop over the characters is slow under the
    // sanitizers.
    Bytes bytes(entry.file_size());
    std::ifstream in(entry.path(), std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(in) << entry.path();
    out[entry.path().filename().string()] = std::move(bytes);
  }
  EXPECT_FALSE(out.empty()) << "no tables in " << folder;
  return out;
}

// The limb archive by file name, read once per process: the 21 tables and the
// version text, written by the build from the shipped tables
// (reference_tables/limb_tables.py) in the folder of the test programs. It
// holds the acts whose codes begin with M or N in their latest version, with
// every row of the act tables that belongs to those versions and names only
// those acts; the chapter, label and rule tables are whole. Dated 2026-01-01,
// version 81, like the shipped snapshot, and above the import's floor of acts
// in force.
inline const std::map<std::string, Bytes>& limb_tables() {
  static const std::map<std::string, Bytes> tables = read_tables(
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ccam_limb_tables");
  return tables;
}

// A ZIP of `tables` (stored, not deflated, to keep the tests quick) without
// the files whose names are in `left_out`.
inline Bytes zip_tables(const std::map<std::string, Bytes>& tables,
                        const std::set<std::string>& left_out = {}) {
  std::vector<ccam::tools::ZipEntry> entries;
  for (const auto& [name, bytes] : tables) {
    if (left_out.contains(name)) continue;
    entries.push_back(ccam::tools::ZipEntry{name, bytes, false, std::nullopt});
  }
  auto zip = ccam::tools::write_zip(entries);
  EXPECT_TRUE(zip.has_value());
  return zip.value_or(Bytes{});
}

// `dbf` with one more record: a copy of the first record whose column
// `key_column` holds `key`, with column `date_column` set to `date`
// (YYYYMMDD). Fails the test when no record matches.
inline Bytes append_dbf_copy(const Bytes& dbf, std::string_view key_column, std::string_view key,
                             std::string_view date_column, std::string_view date) {
  const auto u16 = [&](std::size_t at) {
    return std::size_t(dbf[at]) | std::size_t(dbf[at + 1]) << 8;
  };
  const std::size_t header = u16(8);
  const std::size_t record = u16(10);
  std::uint32_t count = 0;
  std::memcpy(&count, &dbf[4], 4);
  std::map<std::string, std::pair<std::size_t, std::size_t>> columns;  // name -> offset, length
  std::size_t offset = 1;
  for (std::size_t at = 32; at + 32 <= header && dbf[at] != 0x0D; at += 32) {
    std::string name(reinterpret_cast<const char*>(&dbf[at]), 11);
    name.resize(name.find('\0') == std::string::npos ? 11 : name.find('\0'));
    columns[name] = {offset, dbf[at + 16]};
    offset += dbf[at + 16];
  }
  const auto [key_at, key_length] = columns.at(std::string(key_column));
  const auto [date_at, date_length] = columns.at(std::string(date_column));
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t start = header + i * record;
    std::string field(reinterpret_cast<const char*>(&dbf[start + key_at]), key_length);
    if (field.substr(0, key.size()) != key ||
        field.find_first_not_of(' ', key.size()) != std::string::npos) {
      continue;
    }
    Bytes out(dbf.begin(), dbf.begin() + static_cast<std::ptrdiff_t>(header + count * record));
    Bytes copy(dbf.begin() + static_cast<std::ptrdiff_t>(start),
               dbf.begin() + static_cast<std::ptrdiff_t>(start + record));
    std::string value(date);
    value.resize(date_length, ' ');
    std::memcpy(&copy[date_at], value.data(), date_length);
    out.insert(out.end(), copy.begin(), copy.end());
    out.push_back(0x1A);
    const std::uint32_t more = count + 1;
    std::memcpy(&out[4], &more, 4);
    return out;
  }
  ADD_FAILURE() << "no record of " << key;
  return dbf;
}

// The limb archive with one more version of NFFC004 taking effect on `date`
// (YYYYMMDD): an archive whose version date is that day.
inline std::map<std::string, Bytes> tables_with_version_on(std::string_view date) {
  std::map<std::string, Bytes> tables = limb_tables();
  tables["R_ACTE.dbf"] =
      append_dbf_copy(tables.at("R_ACTE.dbf"), "COD_ACTE", "NFFC004", "DT_EFFET", date);
  return tables;
}

// A session of its own over a fresh store file.
class ReferenceSession {
 public:
  ReferenceSession() { EXPECT_TRUE(core_.open()); }

  CoreFixture& core() { return core_; }
  // The reference of the session installed now.
  procedure_log::CcamReference& reference() { return *core_.current()->services->reference; }

  // The plaintext of the stored snapshot, or none (read through a store of
  // the current identity).
  std::optional<Bytes> stored_row() {
    auto row = get_sealed_setting(core_.store(), procedure_log::kReferenceSnapshotSetting);
    EXPECT_TRUE(row.has_value());
    return row ? *row : std::nullopt;
  }
  void put_row(ByteView bytes) {
    EXPECT_TRUE(put_sealed_setting(core_.store(), procedure_log::kReferenceSnapshotSetting, bytes));
  }
  // Stores `nomenclature` as the imported snapshot; the next first load of a
  // holder uses it when it is dated after the shipped snapshot.
  void store_nomenclature(const ccam::Nomenclature& nomenclature) {
    put_row(ccam::encode_nomenclature(nomenclature));
  }

 private:
  CoreFixture core_;
};

}  // namespace tavrel::core::testing
