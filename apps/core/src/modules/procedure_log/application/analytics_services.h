// The analytics service of a session: loads every stored procedure, the
// catalogs, the billing profile, the redevance schedule and today, binds the
// pricing of one procedure (the journal's kept pricings when they hold), and
// builds the report of a period.
// Thread rules: any worker thread; several at a time.
#pragma once

#include "expected/expected.h"
#include "modules/procedure_log/application/analytics/period/analytics_criteria.h"
#include "modules/procedure_log/application/analytics/report/analytics_report.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// The report of `criteria`. Errors: storage, with the store's text.
Expected<AnalyticsReport, ProcedureLogError> compute_analytics(const ProcedureLogServices& services,
                                                               const AnalyticsCriteria& criteria);

}  // namespace tavrel::core::procedure_log
