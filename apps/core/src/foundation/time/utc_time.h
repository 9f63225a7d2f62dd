#pragma once

#include <chrono>

namespace tavrel::core::procedure_log {

// A UTC date-time with nanoseconds, as the core's clock gives it. The
// documents keep milliseconds: the fraction below is dropped on writing.
using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;

// A calendar date (proleptic Gregorian).
using CalendarDate = std::chrono::year_month_day;

// 1970-01-01, the date of a default-made record.
inline constexpr CalendarDate kEpochDate{std::chrono::year{1970}, std::chrono::January,
                                         std::chrono::day{1}};

}  // namespace tavrel::core::procedure_log
