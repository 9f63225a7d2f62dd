#include "modules/procedure_log/domain/engagement_schedule.h"

#include "modules/procedure_log/domain/calendar_date_text.h"
#include "modules/procedure_log/domain/plain_decimal.h"

namespace tavrel::core::procedure_log {

tavrel::Expected<EngagementSchedule, ValidationError> build_engagement_schedule(
    std::span<const EngagementStep> steps) {
  EngagementSchedule schedule;
  for (const EngagementStep& step : steps) {
    if (!is_supported_date(step.from)) return tavrel::make_unexpected(ValidationError::kDate);
    if (step.max_over_fee_rate > kMaxRate || step.min_opposable_rate > kMaxRate ||
        schedule.steps.contains(step.from) || schedule.steps.size() == kMaxEngagementSteps) {
      return tavrel::make_unexpected(ValidationError::kEngagement);
    }
    schedule.steps.emplace(step.from,
                           EngagementRates{step.max_over_fee_rate, step.min_opposable_rate});
  }
  return schedule;
}

}  // namespace tavrel::core::procedure_log
