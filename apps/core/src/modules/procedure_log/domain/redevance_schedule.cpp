#include "modules/procedure_log/domain/redevance_schedule.h"

#include "modules/procedure_log/domain/calendar_date_text.h"
#include "modules/procedure_log/domain/plain_decimal.h"

namespace tavrel::core::procedure_log {

tavrel::Expected<RedevanceSchedule, ValidationError> build_redevance_schedule(
    std::uint16_t base_rate, std::span<const RedevanceChange> changes) {
  if (base_rate > kMaxRate) return tavrel::make_unexpected(ValidationError::kRedevance);
  RedevanceSchedule schedule;
  schedule.base_rate = base_rate;
  for (const RedevanceChange& change : changes) {
    if (!is_supported_date(change.date)) return tavrel::make_unexpected(ValidationError::kDate);
    if (change.rate > kMaxRate || schedule.changes.contains(change.date) ||
        schedule.changes.size() == kMaxRedevanceChanges) {
      return tavrel::make_unexpected(ValidationError::kRedevance);
    }
    schedule.changes.emplace(change.date, change.rate);
  }
  return schedule;
}

}  // namespace tavrel::core::procedure_log
