#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

// Dates as serial numbers of the 1900 date system, the one workbooks use by
// default: 1900-01-01 is 1, and every later day one more. The system counts a
// 29 February 1900 that never existed (serial 60), so every date from
// 1900-03-01 on is one more than its distance from 1899-12-31. Frozen: every
// spreadsheet program reads serials this way. Pure functions; any thread.
namespace xlsx {

// The serial of `date`, or none when it is not a real date or lies outside
// the years 1900 to 9999.
std::optional<std::int64_t> date_serial(std::chrono::year_month_day date);

// The calendar date of a whole serial, or none for serials below 1, for 60
// (the day that never existed) and for serials past 9999-12-31.
std::optional<std::chrono::year_month_day> date_from_serial(std::int64_t serial);

}  // namespace xlsx
