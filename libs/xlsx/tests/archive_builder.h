/*
 * Adding a part only queues its description; build turns the queue into libzip sources, and
 * zip_close pulls their bytes, compresses them and writes the archive to a memory buffer that is
 * then copied out. The sources point into the queued strings or at generators local to build, so
 * both must stay in place until zip_close returns. The queue is left unchanged, so build can run
 * again.
 */
#pragma once

// Builds ZIP archives in memory for the reader tests: named parts with
// chosen contents and compression, and parts streamed from a generator so
// that an archive can inflate to far more than it holds.
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "xlsx/workbook_writer.h"

namespace xlsx::testing {

class ArchiveBuilder {
 public:
  // A part holding `content`, deflated unless `stored`.
  ArchiveBuilder& add(std::string name, std::string content, bool stored = false) {
    parts_.push_back({std::move(name), std::move(content), 0, 0, stored});
    return *this;
  }
  // A part of `size` bytes, each `fill`, after `prefix` (streamed, never held).
  ArchiveBuilder& add_generated(std::string name, std::string prefix, std::uint64_t size,
                                char fill) {
    parts_.push_back({std::move(name), std::move(prefix), size, fill, false});
    return *this;
  }

  Bytes build() const {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive drops its reference to the target; this extra one keeps the buffer
    // readable afterwards, until the zip_source_free below.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    // Held by pointer because libzip keeps each generator's address, which must not change when
    // the vector grows.
    std::vector<std::unique_ptr<Generator>> generators;
    for (const Part& part : parts_) {
      zip_source_t* source = nullptr;
      // A generated size of 0 marks a literal part, so add_generated with size 0 stores just its
      // prefix.
      if (part.generated == 0) {
        source = zip_source_buffer(archive, part.content.data(), part.content.size(), 0);
      } else {
        generators.push_back(std::make_unique<Generator>(part.content, part.generated, part.fill));
        source = zip_source_function(archive, &Generator::callback, generators.back().get());
      }
      const zip_int64_t index = zip_file_add(archive, part.name.c_str(), source, ZIP_FL_ENC_UTF_8);
      // Level 1 is the fastest deflate setting; 0 means the default.
      zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                               part.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, part.stored ? 0 : 1);
    }
    // The sources are read here, not when they are added, so the size can be asked for only after
    // this call.
    zip_close(archive);
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_source_stat(target, &stat);
    Bytes bytes(static_cast<std::size_t>(stat.size));
    zip_source_open(target);
    zip_source_read(target, bytes.data(), bytes.size());
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
  }

 private:
  // The add methods fill this by position, so the field order must match their braces.
  struct Part {
    std::string name;
    std::string content;
    std::uint64_t generated;
    char fill;
    bool stored;
  };

  // A source of a prefix followed by `size` copies of one byte.
  struct Generator {
    Generator(std::string prefix, std::uint64_t size, char fill)
        : prefix(std::move(prefix)), size(size), fill(fill) {}
    std::string prefix;
    std::uint64_t size;
    char fill;
    std::uint64_t at = 0;

    std::uint64_t total() const { return prefix.size() + size; }

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
      auto* self = static_cast<Generator*>(state);
      switch (command) {
        case ZIP_SOURCE_OPEN:
          // Rewinding on open lets the same source be read again from its start.
          self->at = 0;
          return 0;
        case ZIP_SOURCE_READ: {
          auto* out = static_cast<char*>(data);
          // Copies what is left of the prefix, then fills the rest of the request. With a prefix
          // of 3 bytes, a size of 10 and requests of 8, the calls return 3 + 5 = 8, then 5, then 0
          // for the end.
          zip_uint64_t n = 0;
          while (n < length && self->at < self->prefix.size()) out[n++] = self->prefix[self->at++];
          const zip_uint64_t fill = std::min<zip_uint64_t>(length - n, self->total() - self->at);
          std::memset(out + n, self->fill, fill);
          self->at += fill;
          return static_cast<zip_int64_t>(n + fill);
        }
        case ZIP_SOURCE_CLOSE:
          return 0;
        case ZIP_SOURCE_STAT: {
          auto* stat = static_cast<zip_stat_t*>(data);
          zip_stat_init(stat);
          stat->size = self->total();
          stat->mtime = 0;
          // Libzip relies only on fields flagged here, so the size and the time each need their
          // bit.
          stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
          return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
          return 2 * sizeof(int);
        case ZIP_SOURCE_FREE:
          // Nothing to release, as the vector in build owns the generator.
          return 0;
        case ZIP_SOURCE_SUPPORTS:
          // Without a seek command, libzip can read this source only front to back. The argument
          // list is variadic and must end with -1.
          return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                -1);
        default:
          return -1;
      }
    }
  };

  std::vector<Part> parts_;
};

}  // namespace xlsx::testing
