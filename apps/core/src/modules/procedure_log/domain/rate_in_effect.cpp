#include "modules/procedure_log/domain/rate_in_effect.h"

namespace tavrel::core::procedure_log {

std::uint16_t rate_in_effect(const RedevanceSchedule& schedule, const CalendarDate& day) {
  auto after = schedule.changes.upper_bound(day);
  if (after == schedule.changes.begin()) return schedule.base_rate;
  return std::prev(after)->second;
}

}  // namespace tavrel::core::procedure_log
