/*
 * Checks, reads and replaces the practitioner's engagement. checked_engagement turns caller input
 * into a schedule without touching the store, and store_engagement takes such a schedule as given,
 * so the check has to come first.
 */
#include "modules/procedure_log/application/compliance/engagement_services.h"

#include <vector>

#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/domain/plain_decimal.h"

namespace tavrel::core::procedure_log {

Expected<EngagementSchedule, CoreError> checked_engagement(
    std::span<const EngagementStepInput> steps) {
  std::vector<EngagementStep> dated;
  dated.reserve(steps.size());
  for (const EngagementStepInput& step : steps) {
    auto day = real_date(step.from);
    if (!day) return make_unexpected(core_error(CoreErrorCode::invalidDate));
    // The rates are unsigned, so only the upper bound needs a test, and a rate equal to kMaxRate
    // is accepted.
    if (step.max_over_fee_rate > kMaxRate || step.min_opposable_rate > kMaxRate) {
      return make_unexpected(core_error(CoreErrorCode::invalidInput));
    }
    dated.push_back(EngagementStep{*day, step.max_over_fee_rate, step.min_opposable_rate});
  }
  auto schedule = build_engagement_schedule(dated);
  if (!schedule) {
    // The validation error is wrapped as a ProcedureLogError first so that it goes through the
    // shared mapping to core errors.
    return make_unexpected(
        core_error_from_procedure_log(ProcedureLogError::validation(schedule.error())));
  }
  return std::move(*schedule);
}

Expected<EngagementSchedule, ProcedureLogError> engagement_schedule(
    const ProcedureLogServices& services) {
  auto schedule = services.stores.profile->optam_engagement();
  if (!schedule) return make_unexpected(catalog_storage_failure(std::move(schedule).error()));
  return std::move(*schedule);
}

Expected<EngagementSchedule, ProcedureLogError> store_engagement(
    const ProcedureLogServices& services, const EngagementSchedule& schedule) {
  if (auto written = services.stores.profile->set_optam_engagement(schedule); !written) {
    return make_unexpected(catalog_storage_failure(std::move(written).error()));
  }
  // Reading back answers what the store now holds instead of echoing the argument.
  return engagement_schedule(services);
}

}  // namespace tavrel::core::procedure_log
