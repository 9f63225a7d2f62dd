// The calendar side of a report: the comparison period of a range, the size
// of its series buckets and the buckets themselves. Dates are those of the
// years the procedure log stores (1900 to 2100), so every step stays well
// inside the calendar types. Pure functions; any thread.
#pragma once

#include <optional>
#include <vector>

#include "modules/procedure_log/application/analytics/period/analytics_criteria.h"
#include "modules/procedure_log/domain/timeframe_range.h"

namespace tavrel::core::procedure_log {

// `date` moved `months` months (back when negative); a day the target month
// lacks becomes its last day. REQUIRES: `date` is valid.
CalendarDate add_months_clamped(const CalendarDate& date, int months);

// none: no range. previousYear: both ends 12 months back (clamped to the
// month's last day). previousPeriod: a range of whole months is followed by
// the same number of whole months just before it; any other range by the
// same number of days just before it. REQUIRES: a valid range.
std::optional<DayRange> comparison_range(const DayRange& range, Comparison comparison);

// From span = last − first in days: below 14 day, below 92 week, below 731
// month, else quarter.
Granularity granularity_of(const DayRange& range);

// day: the date; week: the Monday of its week; month: the first of its
// month; quarter: the first day of its quarter.
CalendarDate bucket_start(const CalendarDate& date, Granularity granularity);

// From the bucket start of the range's first day, one date per step of the
// granularity while not after the range's last day.
std::vector<CalendarDate> bucket_dates(const DayRange& range, Granularity granularity);

}  // namespace tavrel::core::procedure_log
