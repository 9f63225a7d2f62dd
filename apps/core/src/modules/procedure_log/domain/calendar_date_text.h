#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The stored text of a calendar date, "%Y-%m-%d": a four-digit year, "-", a
// two-digit month, "-", a two-digit day. Pure functions; any thread.
namespace tavrel::core::procedure_log {

// The years of the dates the procedure log accepts on its way to storage.
inline constexpr int kFirstSupportedYear = 1900;
inline constexpr int kLastSupportedYear = 2100;

// Whether `date` is a real date of a year from 1900 to 2100.
bool is_supported_date(const std::chrono::year_month_day& date);

// The date written in `text` when the text is exactly that form of a date
// that exists, so that writing the date back gives the same characters; none
// otherwise (2024-1-05, 2024-02-30, surrounding spaces, a sign).
std::optional<std::chrono::year_month_day> parse_calendar_date(std::string_view text);

// The "%Y-%m-%d" text of `date`: the year zero-padded to four digits (with a
// leading "-" when negative), then the month and day on two digits each.
// REQUIRES: `date` is valid.
std::string calendar_date_text(const std::chrono::year_month_day& date);

}  // namespace tavrel::core::procedure_log
