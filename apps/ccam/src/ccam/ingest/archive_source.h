// The archive files of one import: ZIP files given by their bytes in memory,
// ZIP archives nested one level deep, table files indexed by their upper-case
// stem and kind. Every byte expanded from an entry counts against a limit per
// entry and a budget shared by the whole import, and every entry read must
// expand to exactly the size its header declares.
//
// Thread rules: one import, one thread; nothing here is shared.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ccam/ingest/ingest_error.h"
#include "ccam/ingest/table_source.h"
#include "expected/expected.h"

namespace ccam::ingest {

// Limits of one import, chosen by its caller.
struct ImportLimits {
  // The sum of the given files; the expanded size of one nested ZIP entry.
  std::uint64_t max_input_bytes = 419'430'400;
  // Entries of one ZIP archive.
  std::uint64_t max_entries = 4'096;
  // Expanded bytes read from one table entry.
  std::uint64_t max_table_bytes = 2'147'483'648ULL;
  // Expanded bytes read from all entries of the import together.
  std::uint64_t max_expanded_bytes = 4'294'967'296ULL;
};

enum class TableFileKind : std::uint8_t { kDbf = 0, kTxt = 1 };

// The (upper-case stem, kind) a ZIP entry name stands for: the last path
// component (after '/' or '\'), split at its last '.', the extension "dbf"
// or "txt" ignoring ASCII case; none otherwise.
std::optional<std::pair<std::string, TableFileKind>> table_file_name(std::string_view entry_name);

// The size of the read buffer in front of a table stream.
inline constexpr std::size_t kTableReadBuffer = 1024 * 1024;

class ArchiveSource final : public TableSource {
 public:
  explicit ArchiveSource(const ImportLimits& limits);
  ~ArchiveSource() override;
  ArchiveSource(const ArchiveSource&) = delete;
  ArchiveSource& operator=(const ArchiveSource&) = delete;

  // Opens `bytes` as a ZIP archive and indexes its table files; with
  // `nested`, ZIP entries inside it are expanded (bounded by max_input_bytes
  // each) and collected too, without further nesting. `bytes` is borrowed and
  // must outlive this source. Errors: kNotAnArchive, kTooManyEntries,
  // kEncryptedEntry, kUnsupportedArchive, kDuplicateTable, kTooLarge,
  // kBadTable (a nested entry that cannot be read), kIo.
  tavrel::Expected<void, IngestError> collect_archive(std::span<const std::uint8_t> bytes,
                                                      bool nested);

  // (archive number, entry number) of a table: the upper-cased name, or,
  // when absent and the name begins with "R_", the name without that prefix.
  std::optional<std::pair<std::size_t, std::uint64_t>> find_table_entry(std::string_view name,
                                                                        TableFileKind kind) const;

  // Every indexed (upper-case stem, kind), in the index's order.
  std::vector<std::pair<std::string, TableFileKind>> indexed_tables() const;

  bool has_table(std::string_view name) const override;
  tavrel::Expected<std::unique_ptr<ByteStream>, IngestError> open_table(
      std::string_view name) override;
  tavrel::Expected<std::optional<std::string>, IngestError> read_text_table(
      std::string_view name) override;

  // Expanded bytes still allowed for the import.
  std::uint64_t budget() const { return budget_; }

 private:
  struct Archive;
  tavrel::Expected<std::unique_ptr<ByteStream>, IngestError> open_entry(std::size_t archive,
                                                                        std::uint64_t entry,
                                                                        std::uint64_t limit);

  // The expanded nested archives; declared before archives_ so that every
  // ZIP reader is closed before the bytes it reads are freed.
  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> nested_buffers_;
  std::vector<std::unique_ptr<Archive>> archives_;
  std::map<std::pair<std::string, TableFileKind>, std::pair<std::size_t, std::uint64_t>> index_;
  std::uint64_t budget_;
  const std::uint64_t max_input_bytes_;
  const std::uint64_t max_entries_;
  const std::uint64_t max_table_bytes_;
};

}  // namespace ccam::ingest
