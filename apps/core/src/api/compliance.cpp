/*
 * Reads and replaces the OPTAM engagement and reports the obligations and the tracked rates. The
 * three reads pass straight from the session's services to one service call; the update puts a
 * check of its steps in between.
 */
#include "api/compliance.h"

#include <utility>

#include "api/session_services.h"
#include "modules/procedure_log/application/compliance/compliance_tracking.h"

namespace tavrel::core::compliance {

using api::converted;
using api::session_services;

Expected<EngagementSchedule, CoreError> optam_engagement() {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return converted(procedure_log::engagement_schedule(**services));
}

Expected<EngagementSchedule, CoreError> update_optam_engagement(
    std::span<const EngagementStepInput> steps) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  // The session is tested first, so a locked core reports locked even for bad steps. What is
  // stored is the checked schedule, never the caller's span, which has to stay valid only during
  // the call.
  auto schedule = procedure_log::checked_engagement(steps);
  if (!schedule) return make_unexpected(std::move(schedule).error());
  return converted(procedure_log::store_engagement(**services, *schedule));
}

Expected<ObligationsState, CoreError> compliance_obligations() {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return converted(procedure_log::obligations_state(**services));
}

Expected<TrackingReport, CoreError> compliance_tracking() {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return converted(procedure_log::build_tracking_report(**services));
}

}  // namespace tavrel::core::compliance
