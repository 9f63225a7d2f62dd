// The operations of the compliance module: the OPTAM engagement (read and
// replace), the obligations of the billing profile and the tracking of the
// two watched rates. Each one fails with notInitialized before the core is
// initialised, then with locked while no session is open; a failing read or
// write of a document becomes one CoreError (core_error_from_procedure_log).
// Thread rules: any worker thread; several at a time.
#pragma once

#include <cstdint>
#include <span>

#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/application/compliance/engagement_services.h"
#include "modules/procedure_log/application/compliance/obligation_services.h"
#include "modules/procedure_log/application/compliance/tracking_report.h"

namespace tavrel::core::compliance {

using procedure_log::EngagementSchedule;
using procedure_log::EngagementStepInput;
using procedure_log::ObligationsState;
using procedure_log::TrackingReport;

// The rows the user interface offers for the engagement.
inline constexpr std::uint32_t kEngagementMaxSteps = 24;

Expected<EngagementSchedule, CoreError> optam_engagement();
// The steps are checked before anything is read (checked_engagement);
// nothing is stored on failure. No step clears the engagement.
Expected<EngagementSchedule, CoreError> update_optam_engagement(
    std::span<const EngagementStepInput> steps);
Expected<ObligationsState, CoreError> compliance_obligations();
Expected<TrackingReport, CoreError> compliance_tracking();

}  // namespace tavrel::core::compliance
