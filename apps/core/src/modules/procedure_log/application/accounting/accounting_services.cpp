#include "modules/procedure_log/application/accounting/accounting_services.h"

#include <utility>

#include "modules/procedure_log/application/accounting/accounting_ledger.h"
#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/application/procedure_pricing.h"

namespace tavrel::core::procedure_log {

Expected<AccountingReport, ProcedureLogError> build_accounting_report(
    const ProcedureLogServices& services, const DayRange& range, AccountingGrouping grouping) {
  auto entries = services.stores.procedures->all();
  if (!entries) return make_unexpected(catalog_storage_failure(std::move(entries).error()));
  auto inputs = load_pricing_inputs(services);
  if (!inputs) return make_unexpected(std::move(inputs).error());
  auto redevance = services.stores.profile->redevance();
  if (!redevance) return make_unexpected(catalog_storage_failure(std::move(redevance).error()));
  // The journal's pricings, kept between calls, serve the ledger too.
  const EntryPricer priced = entry_pricer(services, *inputs);
  const LedgerPricer pricer = [&priced](const ProcedureEntry& entry) {
    const ProcedurePricing pricing = priced(entry);
    return LedgerPrice{pricing.billable_cents, pricing.unpriced};
  };
  return build_accounting_ledger(**entries, range, grouping, pricer, *redevance,
                                 inputs->profile.has_value());
}

Expected<std::vector<ExportTable>, ProcedureLogError> build_accounting_export(
    const ProcedureLogServices& services, const DayRange& range, AccountingGrouping grouping,
    const AccountingContents& contents, const AccountingExportLabels& labels) {
  auto report = build_accounting_report(services, range, grouping);
  if (!report) return make_unexpected(std::move(report).error());
  return accounting_export_tables(*report, contents, labels);
}

}  // namespace tavrel::core::procedure_log
