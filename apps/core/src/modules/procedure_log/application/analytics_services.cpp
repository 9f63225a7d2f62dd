/*
 * Loads the entries, the pricing inputs and the redevance schedule in turn, returns the first
 * failure as the error, and otherwise passes everything to build_analytics_report.
 */
#include "modules/procedure_log/application/analytics_services.h"

#include <utility>

#include "modules/procedure_log/application/analytics/report/analytics_report_builder.h"
#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/application/procedure_pricing.h"

namespace tavrel::core::procedure_log {

Expected<AnalyticsReport, ProcedureLogError> compute_analytics(const ProcedureLogServices& services,
                                                               const AnalyticsCriteria& criteria) {
  auto entries = services.stores.procedures->all();
  if (!entries) return make_unexpected(catalog_storage_failure(std::move(entries).error()));
  auto inputs = load_pricing_inputs(services);
  if (!inputs) return make_unexpected(std::move(inputs).error());
  auto redevance = services.stores.profile->redevance();
  if (!redevance) return make_unexpected(catalog_storage_failure(std::move(redevance).error()));
  // Read once, so the whole report is computed against the same day even if midnight passes.
  const CalendarDate today = services.clock->today();
  const EntryPricer pricer = entry_pricer(services, *inputs);
  // AnalyticsPricing holds references to pricer and the schedule, so both locals must live until
  // the call returns. The report comes back by value.
  return build_analytics_report(**entries, inputs->catalogs, criteria, today,
                                AnalyticsPricing{pricer, *redevance, inputs->profile.has_value()});
}

}  // namespace tavrel::core::procedure_log
