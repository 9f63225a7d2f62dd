#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace ccam {

// A calendar date (proleptic Gregorian). Every Date the model holds is valid.
using Date = std::chrono::year_month_day;

// The date of a stored number year * 10000 + month * 100 + day, or none when
// those parts form no valid calendar date (month 0 or 13, day 0, 30 February,
// a year beyond the calendar's range).
std::optional<Date> date_from_number(std::uint32_t number);

// The stored number of a date: year * 10000 + month * 100 + day.
// REQUIRES: `date` is valid and its year is 0 to 429496.
std::uint32_t date_number(const Date& date);

// The date `days` after `date`, or none when it would leave the calendar's
// range (years -32767 to 32767). REQUIRES: `date` is valid.
std::optional<Date> add_days(const Date& date, int days);

// Shorthand for tests and fixed dates. REQUIRES: a valid date.
constexpr Date make_date(int year, unsigned month, unsigned day) {
  return Date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
}

}  // namespace ccam
