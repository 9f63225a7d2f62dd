/*
 * Turns an erase report from the core into the lines shown before and after an erase. Both
 * summaries walk the report in the same order under the same conditions and differ in their
 * wording, so a part added to one belongs in the other too. A part whose count is 0 gets no line.
 */
#include "client/modules/procedure_log/presentation/export/erase_dialogs.h"

#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/export/data_page_texts.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::data_page {
namespace {

// The detail under a catalog's line. 0 gives an empty text, and 1 has its own sentence because the
// French singular differs.
QString keptDetail(quint32 kept) {
  if (kept == 0) return {};
  if (kept == 1) return QStringLiteral("1 valeur conservée car encore utilisée");
  return tavrel::formatting::groupedCount(kept) +
         QStringLiteral(" valeurs conservées car encore utilisées");
}

// A catalog that loses nothing but keeps values is still listed, so the reader learns why they
// stay: erased 0 and kept 4 gives a line, 0 and 0 gives none.
bool listed(const bridge::CatalogErasure& erasure) {
  return erasure.erased() > 0 || erasure.kept() > 0;
}

}  // namespace

// `deleted` is a share of `count`, not an addition to it.
QString proceduresToErase(qint64 count, qint64 deleted) {
  const QString procedures = l10n::eraseProceduresCount(count);
  if (deleted < 1) return procedures;
  return l10n::eraseProceduresWithDeleted(procedures, l10n::eraseProceduresDeleted(deleted));
}

SummaryLines eraseSummary(const bridge::EraseReport& report) {
  SummaryLines lines;
  if (report.procedureCount() > 0)
    lines.push_back({proceduresToErase(report.procedureCount(), report.deletedCount()), {}});
  if (report.templateCount() > 0)
    lines.push_back({l10n::eraseTemplatesCount(report.templateCount()), {}});
  for (const bridge::CatalogErasure& erasure : *report.catalogs()) {
    if (!listed(erasure)) continue;
    lines.push_back({l10n::eraseConfirmCatalog(l10n::catalogKind(erasure.kind()), erasure.erased()),
                     keptDetail(erasure.kept())});
  }
  if (report.billingProfile()) lines.push_back({texts::profileToErase(), {}});
  if (report.unlinkedSurgeryTypes() > 0)
    lines.push_back({l10n::eraseConfirmUnlinked(report.unlinkedSurgeryTypes()), {}});
  return lines;
}

// Unlike the confirmation, the procedures' line gives the total alone, without the deleted share.
SummaryLines erasedSummary(const bridge::EraseReport& report) {
  SummaryLines lines;
  if (report.procedureCount() > 0)
    lines.push_back({l10n::erasedProcedures(report.procedureCount()), {}});
  if (report.templateCount() > 0)
    lines.push_back({l10n::erasedTemplates(report.templateCount()), {}});
  for (const bridge::CatalogErasure& erasure : *report.catalogs()) {
    if (!listed(erasure)) continue;
    lines.push_back({l10n::erasedCatalog(l10n::catalogKind(erasure.kind()), erasure.erased()),
                     keptDetail(erasure.kept())});
  }
  if (report.billingProfile()) lines.push_back({texts::profileErased(), {}});
  if (report.unlinkedSurgeryTypes() > 0)
    lines.push_back({l10n::erasedUnlinked(report.unlinkedSurgeryTypes()), {}});
  return lines;
}

// An empty `eraseSummary` can't replace this test: a report with only kept values, say erased 0
// and kept 5, has a line there and still gives true here.
bool erasesNothing(const bridge::EraseReport& report) {
  if (report.procedureCount() > 0 || report.templateCount() > 0 || report.billingProfile())
    return false;
  for (const bridge::CatalogErasure& erasure : *report.catalogs()) {
    if (erasure.erased() > 0) return false;
  }
  return true;
}

}  // namespace tavrel::client::data_page
