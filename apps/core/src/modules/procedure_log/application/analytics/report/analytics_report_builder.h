// Builds the analytics report of one period from the procedure log: the
// period's and the comparison period's procedures are scoped and priced
// once each, and every figure reads those two lists. Pure function over
// what the caller loaded; it takes no lock and runs on any thread.
#pragma once

#include <span>

#include "modules/procedure_log/application/analytics/period/analytics_criteria.h"
#include "modules/procedure_log/application/analytics/report/analytics_report.h"
#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/domain/procedure_entry.h"
#include "modules/procedure_log/domain/procedure_pricing.h"
#include "modules/procedure_log/domain/redevance_schedule.h"

namespace tavrel::core::procedure_log {

// What the report prices with. Borrows the pricer and the schedule.
struct AnalyticsPricing {
  const EntryPricer& pricing;
  const RedevanceSchedule& redevance;
  // A billing profile is stored.
  bool profile_set = false;
};

// The report of `criteria` over `entries` (every stored procedure, deleted
// ones included), labels from `catalogs`, follow-up eligibility against
// `today`. Never fails. REQUIRES: a valid range of the stored years.
AnalyticsReport build_analytics_report(std::span<const ProcedureEntry> entries,
                                       const CatalogIndex& catalogs,
                                       const AnalyticsCriteria& criteria, const CalendarDate& today,
                                       const AnalyticsPricing& pricing);

}  // namespace tavrel::core::procedure_log
