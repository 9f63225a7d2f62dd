#include "modules/procedure_log/domain/timeframe_range.h"

namespace tavrel::core::procedure_log {

DayRange timeframe_range(TimeframePreset preset, const CalendarDate& today) {
  using namespace std::chrono;
  const year_month month = today.year() / today.month();
  switch (preset) {
    case TimeframePreset::thisMonth:
      return {CalendarDate{month / 1}, CalendarDate{month / last}};
    case TimeframePreset::yearToDate:
      return {CalendarDate{today.year() / January / 1}, today};
    case TimeframePreset::last12Months:
      return {CalendarDate{(month - months{11}) / 1}, today};
    case TimeframePreset::lastYear:
      return {CalendarDate{(today.year() - years{1}) / January / 1},
              CalendarDate{(today.year() - years{1}) / December / 31}};
  }
  return {today, today};
}

}  // namespace tavrel::core::procedure_log
