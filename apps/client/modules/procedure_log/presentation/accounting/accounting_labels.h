#pragma once

#include <QString>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/procedure_log/export_kind.h"

// The accounting page's tabs and export kinds, and the French texts the
// core writes into the exported files: column titles, the status words and
// the number and date patterns. The labels never depend on the report.
//
// Thread rules: pure functions and values; any thread.
namespace tavrel::client::accounting {

enum class AccountingTab : int { recap, detail };

enum class AccountingExportKind : int { workbook, summaryCsv, detailCsv };

inline constexpr AccountingExportKind kAccountingExportKinds[] = {AccountingExportKind::workbook,
                                                                  AccountingExportKind::summaryCsv,
                                                                  AccountingExportKind::detailCsv};

// The file kind of an export: its extension, MIME type and wire format.
procedure_log::ExportKind exportKindOf(AccountingExportKind kind);
bridge::ExportFormat exportFormatOf(AccountingExportKind kind);
bridge::AccountingContents contentsOf(AccountingExportKind kind);
// "xlsx", "csv".
QString extensionOf(procedure_log::ExportKind kind);
QString mimeTypeOf(procedure_log::ExportKind kind);

// "comptabilite", "comptabilite-recapitulatif", "comptabilite-detail".
QString accountingFileNameOf(AccountingExportKind kind);
// The proposed file name: base name, the range's ISO days, extension:
// comptabilite-detail_2025-01-01_2025-03-31.csv.
QString accountingExportFileName(AccountingExportKind kind, const bridge::DateRange& range);
// The export menu's entry.
QString accountingExportMenuLabel(AccountingExportKind kind);

bridge::AccountingExportLabels accountingExportLabels();

}  // namespace tavrel::client::accounting
