// Reader of one dBase III table as a forward-only stream, and the field
// readers that turn a record's bytes into texts (code page 850), dates and
// scaled decimals. The file layout is described in dbf_format.md beside this
// file.
//
// Calling order: read_dbf_table, then dbf_column for each column needed, then
// next_dbf_record until none, reading the fields of each record before the
// next one. A table is used by one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ccam/domain/date.h"
#include "ccam/ingest/ingest_error.h"
#include "ccam/ingest/table_source.h"
#include "expected/expected.h"

namespace ccam::ingest {

// Messages of kBadTable raised by the reader (fixed texts).
inline constexpr std::string_view kDbfTruncated = "the file is truncated";
inline constexpr std::string_view kDbfNotDbase = "not a dBase III file";
inline constexpr std::string_view kDbfInvalidHeader = "invalid header";
inline constexpr std::string_view kDbfTruncatedDescriptor = "truncated column descriptor";
inline constexpr std::string_view kDbfLengthMismatch =
    "column lengths do not match the record length";

struct DbfColumn {
  std::string name;        // trimmed, ASCII upper-cased
  std::size_t offset = 0;  // in the record; the first column is at 1
  std::uint8_t length = 0;
};

// The current record: the table's name and the record's bytes (deletion flag
// included). Borrows the table's buffer: valid until the next record is read.
struct DbfRecord {
  std::string_view table;
  std::span<const std::uint8_t> bytes;
};

class DbfTable;
tavrel::Expected<std::optional<DbfRecord>, IngestError> next_dbf_record(DbfTable& table);

// One open table: owns its stream and one record buffer reused for every
// record.
class DbfTable {
 public:
  DbfTable(std::string name, std::vector<DbfColumn> columns, std::unique_ptr<ByteStream> stream,
           std::uint32_t records, std::uint16_t record_length)
      : name_(std::move(name)),
        columns_(std::move(columns)),
        stream_(std::move(stream)),
        record_(record_length, 0),
        remaining_(records) {}

  // The table name as asked for; every error about this table carries it.
  const std::string& name() const { return name_; }
  const std::vector<DbfColumn>& columns() const { return columns_; }

 private:
  friend tavrel::Expected<std::optional<DbfRecord>, IngestError> next_dbf_record(DbfTable& table);
  std::string name_;
  std::vector<DbfColumn> columns_;
  std::unique_ptr<ByteStream> stream_;
  std::vector<std::uint8_t> record_;
  std::uint32_t remaining_;
  bool drained_ = false;
};

// Opens the table through `source` and reads its header and descriptors.
// Errors: those of open_table; kBadTable with the messages above; kTooLarge;
// kIo.
tavrel::Expected<DbfTable, IngestError> read_dbf_table(TableSource& source, std::string_view name);

// The next live record, or none after the last counted record. Deleted
// records ('*') are read and passed over. Once the counted records are read,
// the rest of the stream is read to its end and ignored, so that the
// archive's checksum and size of the entry are checked: a mismatch there is
// kIo. Errors: kBadTable "the file is truncated", kTooLarge, kIo.
tavrel::Expected<std::optional<DbfRecord>, IngestError> next_dbf_record(DbfTable& table);

// The first column whose name equals `name` ignoring ASCII case, or
// kMissingColumn (table, name as asked).
tavrel::Expected<DbfColumn, IngestError> dbf_column(const DbfTable& table, std::string_view name);

// The field's bytes decoded from code page 850 and trimmed of Unicode white
// space at both ends. REQUIRES: the column lies within the record.
std::string dbf_text_field(const DbfRecord& record, const DbfColumn& column);

// The bytes of the columns concatenated in the order given, then decoded and
// trimmed once (so spaces between the parts survive).
std::string dbf_joined_text(const DbfRecord& record, const std::vector<DbfColumn>& columns);

// None for a blank field; the date for a field in the form "%Y%m%d" (eight
// digits); otherwise invalid_dbf_value.
tavrel::Expected<std::optional<Date>, IngestError> dbf_date_field(const DbfRecord& record,
                                                                  const DbfColumn& column);

// As dbf_date_field, but a blank field fails with invalid_dbf_value too.
tavrel::Expected<Date, IngestError> read_required_dbf_date(const DbfRecord& record,
                                                           const DbfColumn& column);

// kInvalidValue with the table's name, the column's name and the field's
// trimmed text.
IngestError invalid_dbf_value(const DbfRecord& record, const DbfColumn& column);

// The decimal text (an optional leading '-', digits, optionally '.' and
// digits) scaled by 10^scale; none for any other text, for non-zero digits
// beyond `scale` decimals, or on overflow.
std::optional<std::int64_t> parse_dbf_decimal(std::string_view text, std::uint32_t scale);

}  // namespace ccam::ingest
