// The analytics operation of the procedure_log module: the dashboard's
// report of a period with its comparison and cross filters. It fails with
// notInitialized before the core is initialised, then with locked while no
// session is open; then the period is checked (invalidDate) before any
// filter (invalidInput); a loading failure becomes one CoreError
// (core_error_from_procedure_log).
// Thread rules: any worker thread; several at a time.
#pragma once

#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/application/analytics/analytics_request.h"
#include "modules/procedure_log/application/analytics/report/analytics_report.h"

namespace tavrel::core::procedure_log_api {

Expected<procedure_log::AnalyticsReport, CoreError> analytics(
    const procedure_log::AnalyticsRequest& request);

}  // namespace tavrel::core::procedure_log_api
