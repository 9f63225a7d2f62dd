/*
 * Writes an export table as CSV bytes by turning each cell into text according to its kind and
 * joining the texts with fixed separators. Header labels and text cells pass through the escaping
 * step; figures are formatted by small helpers that work on integers where they can, so cents and
 * minutes stay exact. The decimal separator is handed down from the caller to the helpers that
 * need it.
 */
#include "modules/procedure_log/application/export_tables/csv_rendering.h"

#include <charconv>
#include <cstdlib>

#include "modules/procedure_log/domain/calendar_date_text.h"

namespace tavrel::core::procedure_log {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kSeparator = ";";
constexpr std::string_view kLineEnd = "\r\n";

// Expects a value from 0 to 99: 5 gives "05". A larger value would give a first character that is
// no digit.
std::string two_digits(std::uint64_t value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// The magnitude of a signed value, also for the most negative one.
std::uint64_t magnitude(std::int64_t value) {
  // The subtraction is done on unsigned values, where wrapping is defined; negating the most
  // negative signed value would overflow.
  return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                   : static_cast<std::uint64_t>(value);
}

std::string amount_text(std::int64_t cents, std::string_view separator) {
  const std::uint64_t units = magnitude(cents);
  // The sign is written apart from the digits, because -5 cents has 0 whole units and would
  // otherwise lose it: it gives "-0,05" with a comma.
  std::string out = cents < 0 ? "-" : "";
  out += std::to_string(units / 100);
  out += separator;
  out += two_digits(units % 100);
  return out;
}

std::string duration_text(std::int64_t minutes) {
  const std::uint64_t total = magnitude(minutes);
  std::string out = minutes < 0 ? "-" : "";
  // Hours keep counting past 24: 125 minutes give "2:05" and 1500 give "25:00".
  out += std::to_string(total / 60) + ":" + two_digits(total % 60);
  return out;
}

std::string ratio_text(double value, std::string_view separator) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value * 100, std::chars_format::fixed, 1);
  std::string out(buffer, result.ptr);
  if (const auto point = out.find('.'); point != std::string::npos) {
    out.replace(point, 1, separator);
  }
  return out + "%";
}

// The visitor for csv_cell_text, with one overload per cell kind; std::visit needs a match for
// each kind in ExportCell, so a new kind needs an overload here.
struct CellText {
  std::string_view separator;
  std::string operator()(const cell::Empty&) const { return {}; }
  std::string operator()(const cell::Text& c) const { return escape_csv_field(c.value); }
  std::string operator()(const cell::Date& c) const { return calendar_date_text(c.value); }
  std::string operator()(const cell::Integer& c) const { return std::to_string(c.value); }
  std::string operator()(const cell::Amount& c) const { return amount_text(c.cents, separator); }
  std::string operator()(const cell::Duration& c) const { return duration_text(c.minutes); }
  std::string operator()(const cell::Ratio& c) const { return ratio_text(c.value, separator); }
  std::string operator()(const cell::Percent& c) const {
    return format_percent(c.hundredths, separator);
  }
  std::string operator()(const cell::Boolean& c) const { return c.value ? "true" : "false"; }
};

void append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

std::string escape_csv_field(std::string_view text) {
  std::string field;
  if (!text.empty()) {
    const char first = text.front();
    // The apostrophe goes in before the quoting check so that it ends up inside the quotes: =A;B
    // becomes "'=A;B".
    if (first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' ||
        first == '\r') {
      field += '\'';
    }
  }
  field += text;
  if (field.find_first_of(";\"\n\r") == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char c : field) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  quoted += '"';
  return quoted;
}

std::string format_percent(std::uint16_t hundredths, std::string_view decimal_separator) {
  const unsigned whole = hundredths / 100;
  const unsigned rest = hundredths % 100;
  std::string out = std::to_string(whole);
  if (rest != 0) {
    out += decimal_separator;
    // A trailing zero is dropped, so a rest of 50 gives "5", while a rest of 5 keeps its leading
    // zero as "05".
    out += rest % 10 == 0 ? std::to_string(rest / 10) : two_digits(rest);
  }
  return out + "%";
}

std::string csv_cell_text(const ExportCell& cell, std::string_view decimal_separator) {
  return std::visit(CellText{decimal_separator}, cell);
}

// The table's title isn't written. Rows are not padded or cut to the header, so a line has as many
// fields as its row has cells.
Bytes render_csv_table(const ExportTable& table, std::string_view decimal_separator) {
  Bytes out;
  append(out, kByteOrderMark);
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (i > 0) append(out, kSeparator);
    append(out, escape_csv_field(table.columns[i]));
  }
  append(out, kLineEnd);
  for (const auto& row : table.rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) append(out, kSeparator);
      append(out, csv_cell_text(row[i], decimal_separator));
    }
    append(out, kLineEnd);
  }
  return out;
}

}  // namespace tavrel::core::procedure_log
