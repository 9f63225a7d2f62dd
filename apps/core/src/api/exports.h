// The operations of the export module: the preview of a procedures export
// and the export itself. Each one fails with notInitialized before the core
// is initialised, then with locked while no session is open, then with
// invalidDate (no detail) when a day of the period is not a real date or the
// end comes before the start; nothing is read before these checks. They
// store nothing. Thread rules: any worker thread; several at a time.
#pragma once

#include <string>
#include <vector>

#include "expected/expected.h"
#include "foundation/bridge_date.h"
#include "foundation/bytes.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/application/analytics/period/analytics_criteria.h"
#include "modules/procedure_log/application/export/export_selection.h"

namespace tavrel::core::exports {

// A procedures export as the user interface asks for it.
struct ExportOrder {
  DateRange range;
  procedure_log::Comparison comparison = procedure_log::Comparison::none;
  bool xlsx = true;
  bool journal = true;
  bool acts = true;
  bool statistics = true;
};

// Errors: storage with the store's text.
Expected<procedure_log::ExportCounts, CoreError> export_preview(const DateRange& range);

// `labels`: the label lists in their wire order, a single text as a list of
// one (export_labels.h). Errors, after the date check: invalidInput when a
// list has another length than required; desktopOnly on the phone edition;
// invalidInput for a workbook without section; storage; internal "the file
// could not be written: " and the reason.
Expected<Bytes, CoreError> export_procedures(const ExportOrder& order,
                                             std::vector<std::vector<std::string>> labels);

}  // namespace tavrel::core::exports
