/*
 * Turns the loosely typed cells of a backup sheet into texts, ids, whole numbers, amounts, dates,
 * times and flags. Each reader looks its cell up by column name, accepts the cell kinds that can
 * carry the value, and otherwise returns an error naming the row and column; an empty cell is not
 * an error. The id, line and long-text readers build on the plain text reader. Long texts need two
 * steps in order: collect_text_parts groups and sorts the pieces, and long_text_cell then appends
 * them to the record's own cell.
 */
#include "modules/procedure_log/application/backup/workbook_cell_readers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/text/clean_text.h"
#include "foundation/text/white_space.h"
#include "modules/procedure_log/application/backup/backup_try.h"
#include "modules/procedure_log/application/backup/backup_workbook_format.h"

namespace tavrel::core::procedure_log {
namespace {

// Whole numbers read from number cells stay below 10^15, where every
// integer is exact in a double.
constexpr double kIntegerMagnitudeEnd = 1e15;
// The largest amount, 1,000,000.00 euros.
constexpr double kMaxAmountCents = 100'000'000;

// An unknown column, or a row with fewer cells than the column's position, is treated as a
// programming mistake and ends the process. Callers must therefore have established that the sheet
// has the column before reading it. The returned reference lives as long as `row`.
const SheetCell& cell_of(const SheetRow& row, std::string_view column) {
  const auto found = std::find(row.columns.begin(), row.columns.end(), column);
  if (found == row.columns.end() ||
      static_cast<std::size_t>(found - row.columns.begin()) >= row.cells.size()) {
    std::fputs("the column belongs to the sheet\n", stderr);
    std::abort();
  }
  return row.cells[static_cast<std::size_t>(found - row.columns.begin())];
}

// For the optional readers two levels matter: an error means the cell cannot be read, while a
// success holding an empty optional means the cell was empty.
template <typename T>
using CellResult = Expected<T, BackupError>;

// Zero is handled apart because negative zero would otherwise be written as "-0". Fixed notation
// keeps exponents out, so a cell holding 12.0 gives "12"; the largest double needs 309 digits,
// which the buffer can hold.
std::optional<std::string> number_text(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  if (value == 0) return std::string("0");
  // The shortest fixed form that reads back to the same double.
  std::array<char, 400> buffer;
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  if (result.ec != std::errc{}) return std::nullopt;
  return std::string(buffer.data(), result.ptr);
}

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<unsigned> digits_value(std::string_view text) {
  // from_chars would stop at the first other character and still report success, so the whole text
  // must be digits beforehand. An empty text is refused here too.
  if (!all_digits(text)) return std::nullopt;
  unsigned value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{}) return std::nullopt;
  return value;
}

// "YYYY-M-D" with a four-digit year and one or two digits for month and day,
// a date that exists; the rest of the text after it is returned in `rest`.
std::optional<CalendarDate> leading_date(std::string_view text, std::string_view* rest) {
  // Eight characters is the shortest form, as in "2024-1-5".
  if (text.size() < 8 || text[4] != '-') return std::nullopt;
  const auto year = digits_value(text.substr(0, 4));
  const auto month_end = text.find('-', 5);
  if (!year || month_end == std::string_view::npos || month_end - 5 > 2) return std::nullopt;
  const auto month = digits_value(text.substr(5, month_end - 5));
  std::size_t day_end = month_end + 1;
  // Takes two digits at most and leaves the remainder to the caller: "2024-1-155" yields day 15
  // with "5" left over, which the callers then refuse.
  while (day_end < text.size() && day_end - month_end - 1 < 2 && text[day_end] >= '0' &&
         text[day_end] <= '9') {
    ++day_end;
  }
  const auto day = digits_value(text.substr(month_end + 1, day_end - month_end - 1));
  if (!month || !day) return std::nullopt;
  const CalendarDate date{std::chrono::year(static_cast<int>(*year)), std::chrono::month(*month),
                          std::chrono::day(*day)};
  // The parts may be numbers and still name no day, such as 30 February.
  if (!date.ok()) return std::nullopt;
  *rest = text.substr(day_end);
  return date;
}

// "HH:MM:SS" with an optional fraction of any length; the time of day and
// the text after it.
std::optional<std::chrono::nanoseconds> leading_time(std::string_view text,
                                                     std::string_view* rest) {
  if (text.size() < 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  const auto hours = digits_value(text.substr(0, 2));
  const auto minutes = digits_value(text.substr(3, 2));
  const auto seconds = digits_value(text.substr(6, 2));
  // 60 for a leap second, which is read as the last second of its minute.
  if (!hours || !minutes || !seconds || *hours > 23 || *minutes > 59 || *seconds > 60) {
    return std::nullopt;
  }
  std::chrono::nanoseconds time = std::chrono::hours(*hours) + std::chrono::minutes(*minutes) +
                                  std::chrono::seconds(std::min(*seconds, 59u));
  std::size_t end = 8;
  if (end < text.size() && text[end] == '.') {
    ++end;
    std::int64_t nanos = 0;
    int digits = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
      // Digits after the ninth are skipped, not rounded, because the result counts whole
      // nanoseconds.
      if (digits < 9) {
        nanos = nanos * 10 + (text[end] - '0');
        ++digits;
      }
      ++end;
    }
    // The end is still just behind the dot, so the dot had no digit after it.
    if (end == 9) return std::nullopt;
    // Pads to nine digits: ".5" has nanos 5 after one digit, and eight multiplications make it
    // 500,000,000.
    for (; digits < 9; ++digits) nanos *= 10;
    time += std::chrono::nanoseconds(nanos);
  }
  *rest = text.substr(end);
  return time;
}

}  // namespace

std::optional<UtcTime> parse_rfc3339(std::string_view text) {
  std::string_view rest;
  const auto date = leading_date(text, &rest);
  if (!date || rest.empty() || (rest[0] != 'T' && rest[0] != 't' && rest[0] != ' ')) {
    return std::nullopt;
  }
  // RFC 3339 wants two-digit months and days.
  if (text.size() - rest.size() != 10) return std::nullopt;
  // The view passed in is a copy, so storing the remainder into `rest` does not disturb the text
  // being read.
  const auto time = leading_time(rest.substr(1), &rest);
  if (!time) return std::nullopt;
  // How far the written time runs ahead of UTC, subtracted at the end: 00:30 with +01:00 on 1
  // January becomes 23:30 on 31 December. Some zone is required; a time without one is refused.
  std::chrono::minutes offset{0};
  if (rest == "Z" || rest == "z") {
  } else if (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && rest[3] == ':') {
    const auto hours = digits_value(rest.substr(1, 2));
    const auto minutes = digits_value(rest.substr(4, 2));
    if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
    offset = std::chrono::hours(*hours) + std::chrono::minutes(*minutes);
    if (rest[0] == '-') offset = -offset;
  } else {
    return std::nullopt;
  }
  return UtcTime(std::chrono::sys_days(*date).time_since_epoch() + *time - offset);
}

// The text is returned untrimmed. Number cells are accepted because a text made of digits may be
// held as a number in a spreadsheet; dates and booleans are refused.
CellResult<std::optional<std::string>> optional_text_cell(const SheetRow& row,
                                                          std::string_view column) {
  const SheetCell& cell = cell_of(row, column);
  if (std::holds_alternative<sheet_cell::Empty>(cell)) return std::optional<std::string>();
  if (const auto* text = std::get_if<sheet_cell::Text>(&cell)) {
    return std::optional<std::string>(text->value);
  }
  if (const auto* number = std::get_if<sheet_cell::Number>(&cell)) {
    if (auto text = number_text(number->value)) return std::optional<std::string>(std::move(text));
  }
  return make_unexpected(sheet_row_error(row, column));
}

CellResult<std::optional<crypto::Uuid>> optional_id_cell(const SheetRow& row,
                                                         std::string_view column) {
  BACKUP_TRY_ASSIGN(const auto text, optional_text_cell(row, column));
  if (!text) return std::optional<crypto::Uuid>();
  const auto id = crypto::Uuid::parse(trim_white_space(*text));
  if (!id) return make_unexpected(sheet_row_error(row, column));
  return std::optional<crypto::Uuid>(*id);
}

// Text may have surrounding white space and one sign, so " +42 " gives 42, but "4.0" as text is
// refused although a number cell holding 4.0 is accepted.
CellResult<std::optional<std::int64_t>> optional_integer_cell(const SheetRow& row,
                                                              std::string_view column) {
  const SheetCell& cell = cell_of(row, column);
  if (std::holds_alternative<sheet_cell::Empty>(cell)) return std::optional<std::int64_t>();
  if (const auto* text = std::get_if<sheet_cell::Text>(&cell)) {
    std::string_view t = trim_white_space(text->value);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
      negative = t.front() == '-';
      t.remove_prefix(1);
    }
    if (all_digits(t)) {
      // Read with the sign so that the most negative value fits.
      const std::string signed_digits = (negative ? "-" : "") + std::string(t);
      std::int64_t value = 0;
      const auto result =
          std::from_chars(signed_digits.data(), signed_digits.data() + signed_digits.size(), value);
      // Too many digits for 64 bits set an error code here, and control falls through to the row
      // error instead of returning a clipped value.
      if (result.ec == std::errc{} && result.ptr == signed_digits.data() + signed_digits.size()) {
        return std::optional<std::int64_t>(value);
      }
    }
  } else if (const auto* number = std::get_if<sheet_cell::Number>(&cell)) {
    const double v = number->value;
    // Fractions such as 2.5 are refused, not rounded. The magnitude bound also keeps the cast
    // below within the range of the integer.
    if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < kIntegerMagnitudeEnd) {
      return std::optional<std::int64_t>(static_cast<std::int64_t>(v));
    }
  }
  return make_unexpected(sheet_row_error(row, column));
}

// Reads euros and returns whole cents. Text may use a comma or a point as the decimal mark, so
// "12,50" gives 1250. Grouping is not understood: "1.234,56" becomes "1.234.56", parsing stops at
// the second point, and the cell is refused.
CellResult<std::optional<std::int64_t>> optional_amount_cell(const SheetRow& row,
                                                             std::string_view column) {
  const SheetCell& cell = cell_of(row, column);
  if (std::holds_alternative<sheet_cell::Empty>(cell)) return std::optional<std::int64_t>();
  std::optional<double> euros;
  if (const auto* text = std::get_if<sheet_cell::Text>(&cell)) {
    std::string t(trim_white_space(text->value));
    std::replace(t.begin(), t.end(), ',', '.');
    std::string_view digits = t;
    // from_chars takes no "+", and must not meet "inf" or "nan" spelled out.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    // Blanks a text that starts with a letter. A "-inf" gets past this test but is stopped by the
    // finite check on the cents. Exponents are allowed, so "1e3" means 1,000 euros.
    if (!digits.empty() && digits.front() != '-' && digits.front() != '.' &&
        (digits.front() < '0' || digits.front() > '9')) {
      digits = {};
    }
    double value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (!digits.empty() && result.ec == std::errc{} &&
        result.ptr == digits.data() + digits.size()) {
      euros = value;
    }
  } else if (const auto* number = std::get_if<sheet_cell::Number>(&cell)) {
    euros = number->value;
  }
  if (euros) {
    // Rounding is needed because decimal amounts are inexact in binary: 19.99 times 100 comes out
    // slightly below 1999, and a plain cast would lose a cent. The finite check follows the
    // multiplication, so it also covers an overflow there.
    const double cents = std::round(*euros * 100);
    if (std::isfinite(cents) && cents >= 0 && cents <= kMaxAmountCents) {
      return std::optional<std::int64_t>(static_cast<std::int64_t>(cents));
    }
  }
  return make_unexpected(sheet_row_error(row, column));
}

// Accepts a date cell or a text date, including short forms such as "2024-3-5".
CellResult<std::optional<CalendarDate>> optional_date_cell(const SheetRow& row,
                                                           std::string_view column) {
  const SheetCell& cell = cell_of(row, column);
  if (std::holds_alternative<sheet_cell::Empty>(cell)) return std::optional<CalendarDate>();
  if (const auto* date = std::get_if<sheet_cell::Date>(&cell)) {
    return std::optional<CalendarDate>(date->value);
  }
  if (const auto* text = std::get_if<sheet_cell::Text>(&cell)) {
    const std::string_view t = trim_white_space(text->value);
    std::string_view rest;
    if (const auto date = leading_date(t, &rest)) {
      if (rest.empty()) return std::optional<CalendarDate>(*date);
      std::string_view after;
      // A time after the date is checked for form and then dropped. Anything behind it, a zone
      // included, refuses the cell, so "2024-03-05T10:00:00" is read and the same text with "Z" is
      // not.
      if (rest[0] == 'T' && leading_time(rest.substr(1), &after) && after.empty()) {
        return std::optional<CalendarDate>(*date);
      }
    }
  }
  return make_unexpected(sheet_row_error(row, column));
}

// A date cell stands for midnight UTC of that day. Text must be a full time with its zone, so the
// bare text "2024-03-05" is refused here although optional_date_cell reads it.
CellResult<std::optional<UtcTime>> optional_timestamp_cell(const SheetRow& row,
                                                           std::string_view column) {
  const SheetCell& cell = cell_of(row, column);
  if (std::holds_alternative<sheet_cell::Empty>(cell)) return std::optional<UtcTime>();
  if (const auto* date = std::get_if<sheet_cell::Date>(&cell)) {
    return std::optional<UtcTime>(UtcTime(std::chrono::sys_days(date->value)));
  }
  if (const auto* text = std::get_if<sheet_cell::Text>(&cell)) {
    if (auto time = parse_rfc3339(trim_white_space(text->value))) {
      return std::optional<UtcTime>(*time);
    }
  }
  return make_unexpected(sheet_row_error(row, column));
}

// An empty cell means false, unlike in the optional readers, so callers cannot tell a missing flag
// from a cleared one. Numbers other than 0 and 1 and words such as "yes" are errors.
CellResult<bool> flag_cell(const SheetRow& row, std::string_view column) {
  const SheetCell& cell = cell_of(row, column);
  if (std::holds_alternative<sheet_cell::Empty>(cell)) return false;
  if (const auto* flag = std::get_if<sheet_cell::Boolean>(&cell)) return flag->value;
  if (const auto* number = std::get_if<sheet_cell::Number>(&cell)) {
    if (number->value == 0) return false;
    if (number->value == 1) return true;
  }
  if (const auto* text = std::get_if<sheet_cell::Text>(&cell)) {
    std::string t(trim_white_space(text->value));
    // Lowers ASCII letters only, independent of the locale, so "TRUE" matches.
    std::transform(t.begin(), t.end(), t.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
  }
  return make_unexpected(sheet_row_error(row, column));
}

CellResult<std::vector<std::string>> text_lines_cell(const SheetRow& row, std::string_view column) {
  BACKUP_TRY_ASSIGN(const auto text, optional_text_cell(row, column));
  std::vector<std::string> lines;
  if (!text) return lines;
  std::string_view rest = *text;
  for (;;) {
    const auto end = rest.find('\n');
    // On the last line `end` is npos and substr takes all that remains, so a text without a line
    // break still gives one line. Lines for which clean_text returns nothing are left out, and the
    // result can be shorter than the line count.
    if (auto line = clean_text(rest.substr(0, end))) lines.push_back(std::move(*line));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

// The record's cell holds the beginning and the pieces follow without a separator: "abc" with
// pieces "de" and "f" gives "abcdef". The pieces are used even when the cell is empty. They are
// joined in stored order, so `parts` must come from collect_text_parts.
CellResult<std::string> long_text_cell(const SheetRow& row, std::string_view column,
                                       const crypto::Uuid& owner, const TextParts& parts) {
  BACKUP_TRY_ASSIGN(auto text, optional_text_cell(row, column));
  std::string value = text ? std::move(*text) : std::string();
  const auto found = parts.find({owner, std::string(column)});
  if (found != parts.end()) {
    for (const auto& [part, piece] : found->second) value += piece;
  }
  return value;
}

// Owner, field and part number are required in each row, and a missing one fails the whole
// collection. Only the text may be empty, which adds an empty piece.
CellResult<TextParts> collect_text_parts(const std::vector<SheetRow>& rows) {
  const auto& names = backup_format::kTextPartColumns;
  TextParts parts;
  for (const SheetRow& row : rows) {
    BACKUP_TRY_ASSIGN(const auto owner, optional_id_cell(row, names[0]));
    if (!owner) return make_unexpected(sheet_row_error(row, names[0]));
    BACKUP_TRY_ASSIGN(const auto field, optional_text_cell(row, names[1]));
    if (!field) return make_unexpected(sheet_row_error(row, names[1]));
    BACKUP_TRY_ASSIGN(const auto part, optional_integer_cell(row, names[2]));
    if (!part) return make_unexpected(sheet_row_error(row, names[2]));
    BACKUP_TRY_ASSIGN(auto text, optional_text_cell(row, names[3]));
    // The field name is trimmed because long_text_cell looks it up by the exact column name; stray
    // spaces would leave the pieces unfound.
    parts[{*owner, std::string(trim_white_space(*field))}].emplace_back(
        *part, text ? std::move(*text) : std::string());
  }
  for (auto& [key, pieces] : parts) {
    // Rows may come in any order, so the pieces are sorted by part number. The stable sort keeps
    // equal numbers in row order: parts 2 "b", 1 "a", 2 "c" join as "abc". Gaps in the numbering
    // are not checked.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  return parts;
}

}  // namespace tavrel::core::procedure_log
