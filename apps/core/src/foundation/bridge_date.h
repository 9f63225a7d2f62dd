#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

// The calendar date and the period as they cross the bridge: a year, a month
// and a day as the caller sent them, whether or not they form a real day. The
// operations that receive one decide what a date that is not real means.
// Inside the procedure log, whose own CalendarDate is the checked calendar
// type, spell this one core::CalendarDate. Pure functions; any thread.
namespace tavrel::core {

// Fields in their frozen bridge order. Plain value type.
struct CalendarDate {
  std::int32_t year = 1970;
  std::uint32_t month = 1;
  std::uint32_t day = 1;

  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// Both days included. Plain value type.
struct DateRange {
  CalendarDate start;
  CalendarDate end;

  friend bool operator==(const DateRange&, const DateRange&) = default;
};

// The proleptic Gregorian day `date` names: month 1 to 12, a day that exists
// in that month of that year, and a year the standard calendar types hold
// (−32767 to 32767); none otherwise.
std::optional<std::chrono::year_month_day> real_date(const CalendarDate& date);

// The bridge form of `date`. REQUIRES: `date` is valid.
CalendarDate bridge_date(const std::chrono::year_month_day& date);

}  // namespace tavrel::core
