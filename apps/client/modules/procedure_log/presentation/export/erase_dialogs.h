#pragma once

#include "client/foundation/bridge/client_records.h"
#include "client/modules/procedure_log/presentation/export/summary_line.h"

// The texts of the erase dialogs: what a choice would remove (the
// confirmation) and what an erase removed (the report), one line per part
// of the logbook, in the order procedures, templates, catalogs (in the
// order the core lists them), billing profile, unlinked acts.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::data_page {

// "120 interventions, dont 3 déjà supprimées"; without deleted ones the
// count alone ("Aucune intervention" for 0).
QString proceduresToErase(qint64 count, qint64 deleted);

// The confirmation's lines for a preview.
SummaryLines eraseSummary(const bridge::EraseReport& report);
// The report's lines after an erase.
SummaryLines erasedSummary(const bridge::EraseReport& report);

// True when `report` removes nothing: no procedure, template, catalog
// value or billing profile (kept values, deleted procedures and unlinked
// acts are not removals of their own).
bool erasesNothing(const bridge::EraseReport& report);

}  // namespace tavrel::client::data_page
