#pragma once

#include <chrono>

// The procedure log's calendar date: the checked calendar type, unlike the
// bridge's plain year, month and day (foundation/bridge_date.h).
namespace tavrel::core::procedure_log {

// A calendar date (proleptic Gregorian).
using CalendarDate = std::chrono::year_month_day;

// 1970-01-01, the date of a default-made record.
inline constexpr CalendarDate kEpochDate{std::chrono::year{1970}, std::chrono::January,
                                         std::chrono::day{1}};

}  // namespace tavrel::core::procedure_log
