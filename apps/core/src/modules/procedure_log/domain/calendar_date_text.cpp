#include "modules/procedure_log/domain/calendar_date_text.h"

#include <cstdio>

namespace tavrel::core::procedure_log {
namespace {

bool read_digits(std::string_view text, int& value) {
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

bool is_supported_date(const std::chrono::year_month_day& date) {
  const int year = static_cast<int>(date.year());
  return date.ok() && year >= kFirstSupportedYear && year <= kLastSupportedYear;
}

std::optional<std::chrono::year_month_day> parse_calendar_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int year = 0;
  int month = 0;
  int day = 0;
  if (!read_digits(text.substr(0, 4), year) || !read_digits(text.substr(5, 2), month) ||
      !read_digits(text.substr(8, 2), day)) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) return std::nullopt;
  return date;
}

std::string calendar_date_text(const std::chrono::year_month_day& date) {
  char buffer[24];
  const int year = static_cast<int>(date.year());
  const int length = std::snprintf(buffer, sizeof buffer, "%s%04d-%02u-%02u", year < 0 ? "-" : "",
                                   year < 0 ? -year : year, static_cast<unsigned>(date.month()),
                                   static_cast<unsigned>(date.day()));
  return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace tavrel::core::procedure_log
