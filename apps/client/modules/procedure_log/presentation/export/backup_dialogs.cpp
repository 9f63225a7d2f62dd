/*
 * Works out what the backup dialogs show: the lines that sum up an import, and the faults of a new
 * password.
 */
#include "client/modules/procedure_log/presentation/export/backup_dialogs.h"

#include <QTextBoundaryFinder>

#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/export/data_page_texts.h"

namespace tavrel::client::data_page {

// Skipped procedures alone don't count as news: 0 added and 4 skipped gives the single "nothing
// new" line. With 0 procedures but 2 templates added, the procedures line still comes first, with
// its 0.
SummaryLines importSummary(const bridge::BackupImportReport& report) {
  if (report.proceduresAdded() < 1 && report.templatesAdded() < 1 &&
      report.catalogItemsAdded() < 1 && !report.profileImported())
    return {{texts::importNothingNew(), {}}};
  SummaryLines lines{{l10n::backupImportedProcedures(report.proceduresAdded()), {}}};
  if (report.proceduresSkipped() >= 1)
    lines.push_back({l10n::backupImportedSkipped(report.proceduresSkipped()), {}});
  if (report.templatesAdded() >= 1)
    lines.push_back({l10n::backupImportedTemplates(report.templatesAdded()), {}});
  if (report.catalogItemsAdded() >= 1)
    lines.push_back({l10n::backupImportedCatalog(report.catalogItemsAdded()), {}});
  if (report.profileImported()) lines.push_back({texts::profileImported(), {}});
  return lines;
}

// Counts characters as the user sees them: "e" followed by a combining accent is 1, not 2. The
// finder returns -1 past the end, so empty text gives 0.
qsizetype graphemeCount(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (finder.toNextBoundary() > 0) ++count;
  return count;
}

// The two faults are independent and may both be set; the comparison is exact, case included.
NewPasswordFaults newPasswordFaults(const QString& password, const QString& confirmation,
                                    qsizetype minimum) {
  return {graphemeCount(password) < minimum, password != confirmation};
}

}  // namespace tavrel::client::data_page
