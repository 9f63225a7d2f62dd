#pragma once

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "modules/procedure_log/application/analytics/period/analytics_criteria.h"
#include "modules/procedure_log/application/export/export_labels.h"
#include "modules/procedure_log/application/export/export_selection.h"
#include "modules/procedure_log/application/export/export_service.h"
#include "modules/procedure_log/domain/timeframe_range.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

// The procedures export of a period, as a workbook of its sections or as the
// CSV text of its journal, and the preview of what it would hold. Nothing is
// written. Thread rules: any worker thread; each store is read once, as a
// snapshot.
namespace tavrel::core::procedure_log {

// A request whose dates are already checked.
struct ProcedureExportRequest {
  DayRange range;
  Comparison comparison = Comparison::none;
  // A workbook; CSV otherwise.
  bool xlsx = true;
  bool journal = true;
  bool acts = true;
  bool statistics = true;
};

// The counts of export_counts over every stored procedure. Errors: the
// storage failure of the read.
Expected<ExportCounts, ProcedureLogError> export_preview(const ExportService& service,
                                                         const DayRange& range);

// The file's bytes, owned by the caller. The sections: for a workbook those
// asked for, in the order journal, acts, statistics (summary, breakdowns,
// durations and trend of the analytics report over every stored
// procedure); for CSV the journal alone. Errors, in this order:
// kDesktopOnly on the phone edition, before anything is read;
// kExportNothingSelected for a workbook without section; storage failures
// of the reads; kExportFileNotWritten with the renderer's message (a date
// the workbook cannot hold, for one).
Expected<Bytes, ProcedureLogError> export_procedures(const ExportService& service,
                                                     const ProcedureExportRequest& request,
                                                     const ExportLabelSlots& labels);

}  // namespace tavrel::core::procedure_log
