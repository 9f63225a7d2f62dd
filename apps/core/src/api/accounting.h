// The accounting operations: the fee ledger of a range and its export as a
// workbook or CSV text. Each one fails with notInitialized before the core
// is initialised, then with locked while no session is open; then the range
// is checked (invalidDate), then the export's labels and contents
// (invalidInput); a loading failure becomes one CoreError
// (core_error_from_procedure_log) and a renderer failure internal with its
// message.
// Thread rules: any worker thread; several at a time.
#pragma once

#include "expected/expected.h"
#include "foundation/bridge_date.h"
#include "foundation/bytes.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/application/accounting/accounting_export.h"
#include "modules/procedure_log/application/accounting/accounting_report.h"

namespace tavrel::core::accounting {

Expected<procedure_log::AccountingReport, CoreError> accounting_report(
    const DateRange& range, procedure_log::AccountingGrouping grouping);

Expected<Bytes, CoreError> export_accounting(const DateRange& range,
                                             procedure_log::AccountingGrouping grouping,
                                             procedure_log::ExportFormat format,
                                             const procedure_log::AccountingContents& contents,
                                             const procedure_log::AccountingExportLabels& labels);

}  // namespace tavrel::core::accounting
