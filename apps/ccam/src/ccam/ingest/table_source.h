// How the readers of one import reach its tables: a forward-only byte stream
// per dBase table, and the whole text of a text table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ccam/ingest/ingest_error.h"
#include "expected/expected.h"

namespace ccam::ingest {

// An I/O failure of a stream: `too_large` for the kind file-too-large (a size
// limit was reached), else another failure with its text.
struct IoError {
  bool too_large = false;
  std::string text;
};

// The text of the I/O error of a size limit.
inline constexpr std::string_view kSizeLimitReached = "size limit reached";

// A forward-only reader of bytes. Used by one thread at a time.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Fills up to buffer.size() bytes; returns the count read, 0 only at the
  // end of the stream (or for an empty buffer).
  virtual tavrel::Expected<std::size_t, IoError> read(std::span<std::uint8_t> buffer) = 0;
};

// A stream over bytes in memory, which must outlive it.
class MemoryStream final : public ByteStream {
 public:
  explicit MemoryStream(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  tavrel::Expected<std::size_t, IoError> read(std::span<std::uint8_t> buffer) override;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// The archive files of one import. Names are table names such as "R_ACTE".
// Implementations are used by the import's one thread.
class TableSource {
 public:
  virtual ~TableSource() = default;
  // Whether a dBase table (extension dbf) of that name is present.
  virtual bool has_table(std::string_view name) const = 0;
  // A stream over the dBase table, owned by the caller and to be dropped
  // before the source; kMissingTables naming `name` when absent.
  virtual tavrel::Expected<std::unique_ptr<ByteStream>, IngestError> open_table(
      std::string_view name) = 0;
  // The whole text table (extension txt) decoded from code page 850, none
  // when absent.
  virtual tavrel::Expected<std::optional<std::string>, IngestError> read_text_table(
      std::string_view name) = 0;
};

}  // namespace ccam::ingest
