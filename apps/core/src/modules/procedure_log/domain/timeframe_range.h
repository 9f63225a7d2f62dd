// The journal's periods: the first and last days of a timeframe preset
// around a given day. Pure functions; any thread.
#pragma once

#include <utility>

#include "modules/procedure_log/domain/calendar_date.h"
#include "modules/procedure_log/domain/domain_enumerations.h"

namespace tavrel::core::procedure_log {

// Both days included.
struct DayRange {
  CalendarDate first = kEpochDate;
  CalendarDate last = kEpochDate;

  friend bool operator==(const DayRange&, const DayRange&) = default;
};

// thisMonth: the first to the last day of `today`'s month; yearToDate:
// 1 January of its year to `today`; last12Months: the first day of the month
// eleven months before its own to `today`; lastYear: 1 January to
// 31 December of the year before. REQUIRES: `today` is valid.
DayRange timeframe_range(TimeframePreset preset, const CalendarDate& today);

}  // namespace tavrel::core::procedure_log
