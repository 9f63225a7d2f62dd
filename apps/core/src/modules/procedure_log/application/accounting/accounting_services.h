// The accounting services of a session: the fee ledger of a range (every
// stored procedure, the catalogs, the billing profile and the redevance
// schedule read once, each procedure with acts priced once, or its pricing
// kept by the journal taken again) and its export tables.
// Thread rules: any worker thread; several at a time.
#pragma once

#include <vector>

#include "expected/expected.h"
#include "modules/procedure_log/application/accounting/accounting_export.h"
#include "modules/procedure_log/application/accounting/accounting_report.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// Errors: storage, with the store's text.
Expected<AccountingReport, ProcedureLogError> build_accounting_report(
    const ProcedureLogServices& services, const DayRange& range, AccountingGrouping grouping);

// The tables of the ledger of `range`. REQUIRES: check_accounting_export
// passed. Errors: storage.
Expected<std::vector<ExportTable>, ProcedureLogError> build_accounting_export(
    const ProcedureLogServices& services, const DayRange& range, AccountingGrouping grouping,
    const AccountingContents& contents, const AccountingExportLabels& labels);

}  // namespace tavrel::core::procedure_log
