/*
 * Calendar arithmetic for reports, split by unit: whole days go through sys_days, months through
 * year_month, so differing month lengths need no day count. comparison_range shifts a period back
 * with either kind of step, and bucket_dates starts at bucket_start and walks forward by the
 * granularity.
 */
#include "modules/procedure_log/application/analytics/period/calendar_periods.h"

#include <algorithm>
#include <chrono>

namespace tavrel::core::procedure_log {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

CalendarDate days_after(const CalendarDate& date, long count) {
  return CalendarDate{sys_days{date} + days{count}};
}

CalendarDate first_of_month(const CalendarDate& date) {
  return CalendarDate{date.year(), date.month(), std::chrono::day{1}};
}

long span_days(const DayRange& range) {
  return (sys_days{range.last} - sys_days{range.first}).count();
}

}  // namespace

// year_month carries the year, and the day is cut only after the move: 31 March 2024 moved by -1
// gives 29 February 2024.
CalendarDate add_months_clamped(const CalendarDate& date, int months) {
  const std::chrono::year_month moved =
      std::chrono::year_month{date.year(), date.month()} + std::chrono::months{months};
  const std::chrono::day last = std::chrono::year_month_day_last{
      moved.year(),
      std::chrono::month_day_last{
          moved.month()}}.day();
  return CalendarDate{moved.year(), moved.month(), std::min(date.day(), last)};
}

std::optional<DayRange> comparison_range(const DayRange& range, Comparison comparison) {
  switch (comparison) {
    case Comparison::none:
      return std::nullopt;
    case Comparison::previousYear:
      return DayRange{add_months_clamped(range.first, -12), add_months_clamped(range.last, -12)};
    case Comparison::previousPeriod:
      break;
  }
  const CalendarDate after_end = days_after(range.last, 1);
  // Whole months start on a 1st and are followed by a 1st. For 1 January to 31 March 2024, months
  // is 2, so the result starts 3 months back, on 1 October 2023, and ends on 31 December 2023.
  if (range.first.day() == std::chrono::day{1} && after_end.day() == std::chrono::day{1}) {
    const int months =
        (static_cast<int>(range.last.year()) - static_cast<int>(range.first.year())) * 12 +
        static_cast<int>(static_cast<unsigned>(range.last.month())) -
        static_cast<int>(static_cast<unsigned>(range.first.month()));
    if (months >= -1) {
      return DayRange{add_months_clamped(range.first, -(months + 1)), days_after(range.first, -1)};
    }
  }
  const long count = span_days(range) + 1;
  return DayRange{days_after(range.first, -count), days_after(range.last, -count)};
}

Granularity granularity_of(const DayRange& range) {
  const long span = span_days(range);
  // The span is one less than the number of days: 14 days give 13 and stay daily, 15 turn weekly.
  if (span < 14) return Granularity::day;
  if (span < 92) return Granularity::week;
  if (span < 731) return Granularity::month;
  return Granularity::quarter;
}

CalendarDate bucket_start(const CalendarDate& date, Granularity granularity) {
  switch (granularity) {
    case Granularity::day:
      return date;
    case Granularity::week: {
      const std::chrono::weekday weekday{sys_days{date}};
      // Weekday subtraction wraps to 0 to 6 days, so a Sunday goes back 6 days, not forward 1.
      return CalendarDate{sys_days{date} - (weekday - std::chrono::Monday)};
    }
    case Granularity::month:
      return first_of_month(date);
    case Granularity::quarter: {
      const unsigned month = static_cast<unsigned>(date.month());
      // Integer division drops the position within the quarter: August gives 7 / 3 * 3 + 1 = 7,
      // July.
      return CalendarDate{date.year(), std::chrono::month{(month - 1) / 3 * 3 + 1},
                          std::chrono::day{1}};
    }
  }
  return date;
}

std::vector<CalendarDate> bucket_dates(const DayRange& range, Granularity granularity) {
  std::vector<CalendarDate> dates;
  // The first date can precede the range: monthly buckets of 15 February to 10 April start on 1
  // February. Month steps leave from a 1st, so clamping never shifts them.
  for (CalendarDate date = bucket_start(range.first, granularity); date <= range.last;) {
    dates.push_back(date);
    switch (granularity) {
      case Granularity::day:
        date = days_after(date, 1);
        break;
      case Granularity::week:
        date = days_after(date, 7);
        break;
      case Granularity::month:
        date = add_months_clamped(date, 1);
        break;
      case Granularity::quarter:
        date = add_months_clamped(date, 3);
        break;
    }
  }
  return dates;
}

}  // namespace tavrel::core::procedure_log
