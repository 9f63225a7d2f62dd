/*
 * Reads a dBASE table from a byte stream one record at a time, and converts the fields of a record
 * to text, dates and scaled integers. read_dbf_table checks the header and computes where each
 * column lies; next_dbf_record then refills a single record buffer per call, so a record must be
 * used before the next one is fetched. Columns looked up by dbf_column carry the offsets that the
 * field functions apply to a record of the same table. Stream failures and malformed content both
 * come back as IngestError.
 */
#include "ccam/ingest/dbf_table.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "ccam/ingest/cp850.h"
#include "tavrel_shared/text/utf8.h"
#include "tavrel_shared/text/white_space.h"

namespace ccam::ingest {
namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kDrainChunk = 64 * 1024;

// Keeps an exceeded size limit apart from other stream failures, which become I/O errors with
// their text.
IngestError stream_error(const std::string& table, const IoError& e) {
  if (e.too_large) return IngestError::of(IngestError::Kind::kTooLarge);
  (void)table;
  return IngestError::io(e.text);
}

// Reads exactly buffer.size() bytes.
tavrel::Expected<void, IngestError> read_exact(ByteStream& stream, const std::string& table,
                                               std::span<std::uint8_t> buffer) {
  // A read may deliver fewer bytes than asked, so it is repeated until the buffer is full. Zero
  // bytes mean the end of the stream, which at this point is a truncated table.
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    auto n = stream.read(buffer.subspan(filled));
    if (!n) return tavrel::make_unexpected(stream_error(table, n.error()));
    if (*n == 0) {
      return tavrel::make_unexpected(IngestError::bad_table(table, std::string(kDbfTruncated)));
    }
    filled += *n;
  }
  return {};
}

// Reads the stream to its end and throws the bytes away. The archive reader
// checks an entry's checksum and size only when its end is read, and bytes
// after the counted records (an end-of-file mark, padding) are otherwise
// never read; they still count against the stream's limits.
tavrel::Expected<void, IngestError> drain(ByteStream& stream, const std::string& table) {
  std::vector<std::uint8_t> scratch(kDrainChunk);
  for (;;) {
    auto n = stream.read(scratch);
    if (!n) return tavrel::make_unexpected(stream_error(table, n.error()));
    if (*n == 0) return {};
  }
}

// Numbers in the header are little-endian: the bytes 0x41 0x01 give 0x0141, or 321.
std::uint16_t u16_at(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t u32_at(const std::uint8_t* p) {
  // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit a
  // signed int.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The name ends at the first NUL or after 11 bytes, as a full-length name has no terminator. Only
// ASCII letters are upper-cased.
std::string column_name(const std::uint8_t* p) {
  std::size_t n = 0;
  while (n < 11 && p[n] != 0) ++n;
  // Decoded as UTF-8 with invalid sequences replaced by U+FFFD.
  std::string_view raw(reinterpret_cast<const char*>(p), n);
  std::string decoded;
  while (!raw.empty()) {
    const tavrel::text::Utf8Step step = tavrel::text::next_utf8(raw);
    if (step.valid) {
      decoded.append(raw.substr(0, step.length));
    } else {
      decoded += "\xEF\xBF\xBD";
    }
    raw.remove_prefix(step.length);
  }
  std::string name(tavrel::text::trim_white_space(decoded));
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

// Only ASCII letters are folded; other bytes must match exactly.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// True for empty text. parse_dbf_decimal needs that to accept "5." and ".5", while dbf_date_field
// checks the length itself.
bool all_digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

// Returns 0 once the bytes are used up, which readers take as the end. position_ never passes the
// size, so the subtraction cannot wrap. memcpy is skipped for zero bytes because an empty span may
// hold a null pointer.
tavrel::Expected<std::size_t, IoError> MemoryStream::read(std::span<std::uint8_t> buffer) {
  const std::size_t n = std::min(buffer.size(), bytes_.size() - position_);
  if (n > 0) std::memcpy(buffer.data(), bytes_.data() + position_, n);
  position_ += n;
  return n;
}

tavrel::Expected<DbfTable, IngestError> read_dbf_table(TableSource& source,
                                                       std::string_view name_view) {
  const std::string name(name_view);
  auto opened = source.open_table(name);
  if (!opened) return tavrel::make_unexpected(std::move(opened).error());
  std::unique_ptr<ByteStream> stream = std::move(*opened);

  std::uint8_t header[kHeaderSize];
  if (auto r = read_exact(*stream, name, header); !r) return tavrel::make_unexpected(r.error());
  // Only the low three bits are compared, so 0x03 and 0x83 both pass.
  if ((header[0] & 0x07) != 3) {
    return tavrel::make_unexpected(IngestError::bad_table(name, std::string(kDbfNotDbase)));
  }
  const std::uint32_t records = u32_at(header + 4);
  const std::uint16_t header_length = u16_at(header + 8);
  const std::uint16_t record_length = u16_at(header + 10);
  // 33 is the 32-byte header plus at least one byte, which keeps the subtraction below positive. A
  // record needs at least its deletion mark, which next_dbf_record reads at index 0.
  if (header_length < 33 || record_length == 0) {
    return tavrel::make_unexpected(IngestError::bad_table(name, std::string(kDbfInvalidHeader)));
  }
  // At most 65,503 bytes: the 16-bit header length bounds the allocation.
  std::vector<std::uint8_t> area(header_length - kHeaderSize);
  if (auto r = read_exact(*stream, name, area); !r) return tavrel::make_unexpected(r.error());

  std::vector<DbfColumn> columns;
  // Byte 0 of a record is the deletion mark, so the first column starts at 1. Columns of 13 and 8
  // bytes get the offsets 1 and 14 and need a record length of 22.
  std::size_t offset = 1;
  for (std::size_t pos = 0; pos < area.size(); pos += kDescriptorSize) {
    // 0x0D ends the column list, and bytes after it are ignored. A list that fills the area
    // exactly may do without it.
    if (area[pos] == 0x0D) break;
    if (area.size() - pos < kDescriptorSize) {
      return tavrel::make_unexpected(
          IngestError::bad_table(name, std::string(kDbfTruncatedDescriptor)));
    }
    const std::uint8_t length = area[pos + 16];
    columns.push_back(DbfColumn{column_name(&area[pos]), offset, length});
    offset += length;
  }
  // This equality lets the field functions slice a record by column without running past its end.
  if (offset != record_length) {
    return tavrel::make_unexpected(IngestError::bad_table(name, std::string(kDbfLengthMismatch)));
  }
  return DbfTable(name, std::move(columns), std::move(stream), records, record_length);
}

// Returns the next record not marked deleted, or none at the end. The record refers to the table's
// buffer, which the next call overwrites.
tavrel::Expected<std::optional<DbfRecord>, IngestError> next_dbf_record(DbfTable& table) {
  while (table.remaining_ != 0) {
    if (auto r = read_exact(*table.stream_, table.name_, table.record_); !r) {
      return tavrel::make_unexpected(r.error());
    }
    // Deleted records count too, since the header's count covers them.
    --table.remaining_;
    if (table.record_[0] != '*') {
      return std::optional<DbfRecord>(DbfRecord{table.name_, table.record_});
    }
  }
  if (!table.drained_) {
    // Set before draining, so a call after the end, or after a failed drain, does not read the
    // stream again.
    table.drained_ = true;
    if (auto r = drain(*table.stream_, table.name_); !r) return tavrel::make_unexpected(r.error());
  }
  return std::optional<DbfRecord>();
}

// If two columns have the same name, the first is returned.
tavrel::Expected<DbfColumn, IngestError> dbf_column(const DbfTable& table, std::string_view name) {
  for (const auto& c : table.columns()) {
    if (equals_ignoring_ascii_case(c.name, name)) return c;
  }
  return tavrel::make_unexpected(IngestError::missing_column(table.name(), std::string(name)));
}

std::string dbf_text_field(const DbfRecord& record, const DbfColumn& column) {
  if (column.offset + column.length > record.bytes.size()) {
    // A column outside the record cannot come from read_dbf_table, which
    // checks that the columns fill the record exactly.
    std::abort();
  }
  const std::string text = decode_cp850(record.bytes.subspan(column.offset, column.length));
  return std::string(tavrel::text::trim_white_space(text));
}

// Joins the raw bytes before trimming, so padding between the columns survives: "ABC " and "DEF "
// give "ABC DEF". Trimming each part first would run words together.
std::string dbf_joined_text(const DbfRecord& record, const std::vector<DbfColumn>& columns) {
  std::vector<std::uint8_t> bytes;
  for (const auto& c : columns) {
    if (c.offset + c.length > record.bytes.size()) std::abort();
    const auto part = record.bytes.subspan(c.offset, c.length);
    bytes.insert(bytes.end(), part.begin(), part.end());
  }
  const std::string text = decode_cp850(bytes);
  return std::string(tavrel::text::trim_white_space(text));
}

IngestError invalid_dbf_value(const DbfRecord& record, const DbfColumn& column) {
  return IngestError::invalid_value(std::string(record.table), column.name,
                                    dbf_text_field(record, column));
}

// A blank field is a valid absent date, not an error; read_required_dbf_date turns that case into
// one.
tavrel::Expected<std::optional<Date>, IngestError> dbf_date_field(const DbfRecord& record,
                                                                  const DbfColumn& column) {
  const std::string text = dbf_text_field(record, column);
  if (text.empty()) return std::optional<Date>();
  // "%Y%m%d" consuming the whole text: here, eight ASCII digits.
  if (text.size() != 8 || !all_digits(text)) {
    return tavrel::make_unexpected(invalid_dbf_value(record, column));
  }
  // Eight digits are at most 99999999, so stoul cannot throw and the value fits 32 bits.
  const auto number = static_cast<std::uint32_t>(std::stoul(text));
  const auto date = date_from_number(number);
  if (!date) return tavrel::make_unexpected(invalid_dbf_value(record, column));
  return std::optional<Date>(*date);
}

tavrel::Expected<Date, IngestError> read_required_dbf_date(const DbfRecord& record,
                                                           const DbfColumn& column) {
  auto date = dbf_date_field(record, column);
  if (!date) return tavrel::make_unexpected(std::move(date).error());
  if (!*date) return tavrel::make_unexpected(invalid_dbf_value(record, column));
  return **date;
}

// Converts a decimal to an integer scaled by a power of ten, without floating point. "12.5" at
// scale 2 splits into 12 and 5, and gives 12 * 100 + 5 * 10 = 1250. Text without digits, such as
// "-", gives none.
std::optional<std::int64_t> parse_dbf_decimal(std::string_view text, std::uint32_t scale) {
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction =
      dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (!all_digits(whole) || !all_digits(fraction)) return std::nullopt;
  const std::size_t k = std::min<std::size_t>(scale, fraction.size());
  // Digits beyond the scale must be zero, so nothing is rounded: at scale 2, "1.500" gives 150 and
  // "1.505" gives none.
  for (std::size_t i = k; i < fraction.size(); ++i) {
    if (fraction[i] != '0') return std::nullopt;
  }
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  auto parse = [](std::string_view digits) -> std::optional<std::int64_t> {
    std::int64_t v = 0;
    for (char c : digits) {
      const int d = c - '0';
      // Tests v * 10 + d against the maximum before computing it, as signed overflow is undefined.
      if (v > (kMax - d) / 10) return std::nullopt;
      v = v * 10 + d;
    }
    return v;
  };
  const auto whole_value = parse(whole);
  const auto fraction_value = parse(fraction.substr(0, k));
  if (!whole_value || !fraction_value) return std::nullopt;
  const std::uint32_t gap = scale - static_cast<std::uint32_t>(k);
  if (gap > 3) return std::nullopt;
  std::int64_t power = 1;
  for (std::uint32_t i = 0; i < scale; ++i) {
    // Stops before the power leaves 64 bits, so a scale above 18 gives none.
    if (power > kMax / 10) return std::nullopt;
    power *= 10;
  }
  std::int64_t pad = 1;
  for (std::uint32_t i = 0; i < gap; ++i) pad *= 10;
  std::int64_t scaled = 0;
  std::int64_t frac = 0;
  if (__builtin_mul_overflow(*whole_value, power, &scaled)) return std::nullopt;
  if (__builtin_mul_overflow(*fraction_value, pad, &frac)) return std::nullopt;
  std::int64_t value = 0;
  if (__builtin_add_overflow(scaled, frac, &value)) return std::nullopt;
  // The magnitude was built as a non-negative number, so negating it cannot overflow.
  return negative ? -value : value;
}

}  // namespace ccam::ingest
