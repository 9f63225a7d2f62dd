/*
 * Maps each kind of accounting export to what it needs: format, contents, file name, MIME type,
 * menu label and the headings written into the file. Both CSV kinds share one file type and differ
 * only in contents, name and label. The switches have no default and let their last case fall out
 * to the final return, so a compiler can warn about an enumerator that is not handled while each
 * function still returns a value.
 */
#include "client/modules/procedure_log/presentation/accounting/accounting_labels.h"

#include <QStringList>

#include "client/foundation/formatting/app_formats.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::accounting {
namespace {

QStringList texts(std::initializer_list<const char16_t*> items) {
  QStringList out;
  for (const char16_t* item : items) out.append(QString::fromUtf16(item));
  return out;
}

// Copies the strings into a vector, the form makeList() is given.
bridge::List<QString> listOf(const QStringList& items) {
  return bridge::makeList(std::vector<QString>(items.begin(), items.end()));
}

}  // namespace

procedure_log::ExportKind exportKindOf(AccountingExportKind kind) {
  return kind == AccountingExportKind::workbook ? procedure_log::ExportKind::excel
                                                : procedure_log::ExportKind::csv;
}

// Derived from exportKindOf() rather than from the kind itself, so the format requested always
// agrees with the extension and MIME type, which come from the same mapping.
bridge::ExportFormat exportFormatOf(AccountingExportKind kind) {
  return exportKindOf(kind) == procedure_log::ExportKind::csv ? bridge::ExportFormat::csv
                                                              : bridge::ExportFormat::xlsx;
}

// The first flag asks for the summary and the second for the detail: the workbook holds both, each
// CSV just one.
bridge::AccountingContents contentsOf(AccountingExportKind kind) {
  switch (kind) {
    case AccountingExportKind::workbook:
      return bridge::AccountingContents(true, true);
    case AccountingExportKind::summaryCsv:
      return bridge::AccountingContents(true, false);
    case AccountingExportKind::detailCsv:
      break;
  }
  return bridge::AccountingContents(false, true);
}

// The pdf answer is also the fallback after the switch; exportKindOf() gives only excel or csv, so
// no accounting export reaches it.
QString extensionOf(procedure_log::ExportKind kind) {
  switch (kind) {
    case procedure_log::ExportKind::excel:
      return QStringLiteral("xlsx");
    case procedure_log::ExportKind::csv:
      return QStringLiteral("csv");
    case procedure_log::ExportKind::pdf:
      break;
  }
  return QStringLiteral("pdf");
}

QString mimeTypeOf(procedure_log::ExportKind kind) {
  switch (kind) {
    case procedure_log::ExportKind::excel:
      return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    case procedure_log::ExportKind::csv:
      return QStringLiteral("text/csv");
    case procedure_log::ExportKind::pdf:
      break;
  }
  return QStringLiteral("application/pdf");
}

QString accountingFileNameOf(AccountingExportKind kind) {
  switch (kind) {
    case AccountingExportKind::workbook:
      return QStringLiteral("comptabilite");
    case AccountingExportKind::summaryCsv:
      return QStringLiteral("comptabilite-recapitulatif");
    case AccountingExportKind::detailCsv:
      break;
  }
  return QStringLiteral("comptabilite-detail");
}

// Joins name, first day, last day and extension. A summary CSV whose days are written 2024-01-01
// and 2024-03-31 is named "comptabilite-recapitulatif_2024-01-01_2024-03-31.csv".
QString accountingExportFileName(AccountingExportKind kind, const bridge::DateRange& range) {
  return accountingFileNameOf(kind) + u'_' + formatting::iso(range.start()) + u'_' +
         formatting::iso(range.end()) + u'.' + extensionOf(exportKindOf(kind));
}

// The controller lists these labels in the order of kAccountingExportKinds, while the page sends
// back an integer that is cast to the kind; that order must therefore match the enumeration's
// values.
QString accountingExportMenuLabel(AccountingExportKind kind) {
  switch (kind) {
    case AccountingExportKind::workbook:
      return QStringLiteral("Excel (récapitulatif et détail)");
    case AccountingExportKind::summaryCsv:
      return QStringLiteral("CSV du récapitulatif");
    case AccountingExportKind::detailCsv:
      break;
  }
  return QStringLiteral("CSV du détail");
}

// Headings are plain lists without keys, 11 for the summary and 13 for the detail, so only their
// position ties them to a column. Adding, removing or moving one must go with the same change
// where the table's values are written.
bridge::AccountingExportLabels accountingExportLabels() {
  const bridge::ExportTableLabels summary(
      QStringLiteral("Récapitulatif"),
      listOf(
          texts({u"Début", u"Fin", u"Interventions", u"Dépassements", u"Total CCAM", u"Total",
                 u"Taux de redevance", u"Redevance", u"Total net", u"Encaissé", u"À encaisser"})));
  const bridge::ExportTableLabels detail(
      QStringLiteral("Détail"),
      listOf(texts({u"Date de l\u2019intervention", u"Nom", u"Prénom",
                    u"Dépassement d\u2019honoraires", u"Tarif CCAM", u"Total", u"Taux de redevance",
                    u"Redevance", u"Total net", u"Facturation", u"Encaissé", u"À encaisser",
                    u"Paiement"})));
  // The payment labels are listed by position too: unpaid, partial, paid. Several neighbouring
  // arguments are strings, so two of them swapped would still compile and only show in the
  // exported file.
  return bridge::AccountingExportLabels(summary, detail, QStringLiteral("Total"),
                                        QStringLiteral("Complète"), QStringLiteral("À compléter"),
                                        listOf({l10n::paymentStatus(bridge::PaymentStatus::unpaid),
                                                l10n::paymentStatus(bridge::PaymentStatus::partial),
                                                l10n::paymentStatus(bridge::PaymentStatus::paid)}),
                                        QStringLiteral(","), QStringLiteral("dd/mm/yyyy"));
}

}  // namespace tavrel::client::accounting
