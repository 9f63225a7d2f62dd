/*
 * Exposes the functions of data_page_texts.h to QML through one singleton object. A binding reads
 * a property, the property calls the static getter of the same name, and the getter calls the
 * function of that name in the texts namespace. Two texts depend on a number, so they are
 * invokable methods instead of properties and their bodies live in the .cpp file. The object holds
 * no state of its own, so there is no order of calls to respect.
 */
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

#include "client/modules/procedure_log/presentation/export/data_page_texts.h"

// The data page's fixed texts for its QML, one constant property each.
//
// Thread rules: the application's thread only.
namespace tavrel::client::data_page {

// QML_ELEMENT registers the type under its class name and QML_SINGLETON makes the engine create
// one shared instance, which needs a default constructor. CONSTANT promises that a value stays the
// same for the object's lifetime: there is no change signal, so a binding would keep showing the
// old text if a getter began to return something else later. FINAL forbids a derived type from
// overriding the property. Property, getter and text function share one name, so renaming a text
// means changing it in all three places and in the QML that reads it.
class DataPageTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(QString pageTitle READ pageTitle CONSTANT FINAL)
  Q_PROPERTY(QString pageSubtitleDesktop READ pageSubtitleDesktop CONSTANT FINAL)
  Q_PROPERTY(QString pageSubtitleMobile READ pageSubtitleMobile CONSTANT FINAL)
  Q_PROPERTY(QString tabExport READ tabExport CONSTANT FINAL)
  Q_PROPERTY(QString tabBackup READ tabBackup CONSTANT FINAL)
  Q_PROPERTY(QString tabErase READ tabErase CONSTANT FINAL)
  Q_PROPERTY(QString exportsElsewhere READ exportsElsewhere CONSTANT FINAL)
  Q_PROPERTY(QString learnMore READ learnMore CONSTANT FINAL)
  Q_PROPERTY(QString periodCard READ periodCard CONSTANT FINAL)
  Q_PROPERTY(QString formatCard READ formatCard CONSTANT FINAL)
  Q_PROPERTY(QString contentCard READ contentCard CONSTANT FINAL)
  Q_PROPERTY(QString comparisonCard READ comparisonCard CONSTANT FINAL)
  Q_PROPERTY(QString kindExcel READ kindExcel CONSTANT FINAL)
  Q_PROPERTY(QString kindCsv READ kindCsv CONSTANT FINAL)
  Q_PROPERTY(QString kindPdf READ kindPdf CONSTANT FINAL)
  Q_PROPERTY(QString sectionJournal READ sectionJournal CONSTANT FINAL)
  Q_PROPERTY(QString sectionJournalHint READ sectionJournalHint CONSTANT FINAL)
  Q_PROPERTY(QString sectionActs READ sectionActs CONSTANT FINAL)
  Q_PROPERTY(QString sectionActsHint READ sectionActsHint CONSTANT FINAL)
  Q_PROPERTY(QString sectionStatistics READ sectionStatistics CONSTANT FINAL)
  Q_PROPERTY(QString sectionStatisticsHint READ sectionStatisticsHint CONSTANT FINAL)
  Q_PROPERTY(QString sectionsMissing READ sectionsMissing CONSTANT FINAL)
  Q_PROPERTY(QString comparisonNone READ comparisonNone CONSTANT FINAL)
  Q_PROPERTY(QString comparisonPreviousPeriod READ comparisonPreviousPeriod CONSTANT FINAL)
  Q_PROPERTY(QString comparisonPreviousYear READ comparisonPreviousYear CONSTANT FINAL)
  Q_PROPERTY(QString patientDataWarning READ patientDataWarning CONSTANT FINAL)
  Q_PROPERTY(QString noProcedureInPeriod READ noProcedureInPeriod CONSTANT FINAL)
  Q_PROPERTY(QString exportAction READ exportAction CONSTANT FINAL)
  Q_PROPERTY(QString exportSaved READ exportSaved CONSTANT FINAL)
  Q_PROPERTY(QString exportFailed READ exportFailed CONSTANT FINAL)
  Q_PROPERTY(QString summarySeparator READ summarySeparator CONSTANT FINAL)
  Q_PROPERTY(QString backupTitle READ backupTitle CONSTANT FINAL)
  Q_PROPERTY(QString backupCaption READ backupCaption CONSTANT FINAL)
  Q_PROPERTY(QString createCard READ createCard CONSTANT FINAL)
  Q_PROPERTY(QString backupFormatLabel READ backupFormatLabel CONSTANT FINAL)
  Q_PROPERTY(QString formatEncrypted READ formatEncrypted CONSTANT FINAL)
  Q_PROPERTY(QString formatExcel READ formatExcel CONSTANT FINAL)
  Q_PROPERTY(QString formatEncryptedCaption READ formatEncryptedCaption CONSTANT FINAL)
  Q_PROPERTY(QString formatExcelCaption READ formatExcelCaption CONSTANT FINAL)
  Q_PROPERTY(QString excelWarning READ excelWarning CONSTANT FINAL)
  Q_PROPERTY(QString createBackup READ createBackup CONSTANT FINAL)
  Q_PROPERTY(QString importCard READ importCard CONSTANT FINAL)
  Q_PROPERTY(QString importCaption READ importCaption CONSTANT FINAL)
  Q_PROPERTY(QString importBackup READ importBackup CONSTANT FINAL)
  Q_PROPERTY(QString backupSaved READ backupSaved CONSTANT FINAL)
  Q_PROPERTY(QString backupFailed READ backupFailed CONSTANT FINAL)
  Q_PROPERTY(QString importFailed READ importFailed CONSTANT FINAL)
  Q_PROPERTY(QString plaintextTitle READ plaintextTitle CONSTANT FINAL)
  Q_PROPERTY(QString plaintextBody READ plaintextBody CONSTANT FINAL)
  Q_PROPERTY(QString cancel READ cancel CONSTANT FINAL)
  Q_PROPERTY(QString createAnyway READ createAnyway CONSTANT FINAL)
  Q_PROPERTY(QString newPasswordTitle READ newPasswordTitle CONSTANT FINAL)
  Q_PROPERTY(QString newPasswordText READ newPasswordText CONSTANT FINAL)
  Q_PROPERTY(QString password READ password CONSTANT FINAL)
  Q_PROPERTY(QString confirmPassword READ confirmPassword CONSTANT FINAL)
  Q_PROPERTY(QString passwordMismatch READ passwordMismatch CONSTANT FINAL)
  Q_PROPERTY(QString forgottenPasswordWarning READ forgottenPasswordWarning CONSTANT FINAL)
  Q_PROPERTY(QString showPassword READ showPassword CONSTANT FINAL)
  Q_PROPERTY(QString hidePassword READ hidePassword CONSTANT FINAL)
  Q_PROPERTY(QString unlockTitle READ unlockTitle CONSTANT FINAL)
  Q_PROPERTY(QString unlockText READ unlockText CONSTANT FINAL)
  Q_PROPERTY(QString importAction READ importAction CONSTANT FINAL)
  Q_PROPERTY(QString importReportTitle READ importReportTitle CONSTANT FINAL)
  Q_PROPERTY(QString close READ close CONSTANT FINAL)
  Q_PROPERTY(QString importNothingNew READ importNothingNew CONSTANT FINAL)
  Q_PROPERTY(QString profileImported READ profileImported CONSTANT FINAL)
  Q_PROPERTY(QString eraseTitle READ eraseTitle CONSTANT FINAL)
  Q_PROPERTY(QString eraseCaption READ eraseCaption CONSTANT FINAL)
  Q_PROPERTY(QString eraseCard READ eraseCard CONSTANT FINAL)
  Q_PROPERTY(QString groupJournal READ groupJournal CONSTANT FINAL)
  Q_PROPERTY(QString groupCatalogs READ groupCatalogs CONSTANT FINAL)
  Q_PROPERTY(QString groupCatalogsHint READ groupCatalogsHint CONSTANT FINAL)
  Q_PROPERTY(QString groupBilling READ groupBilling CONSTANT FINAL)
  Q_PROPERTY(QString tileProcedures READ tileProcedures CONSTANT FINAL)
  Q_PROPERTY(QString tileTemplates READ tileTemplates CONSTANT FINAL)
  Q_PROPERTY(QString tileProfile READ tileProfile CONSTANT FINAL)
  Q_PROPERTY(QString profileDefinedHint READ profileDefinedHint CONSTANT FINAL)
  Q_PROPERTY(QString profileMissingHint READ profileMissingHint CONSTANT FINAL)
  Q_PROPERTY(QString valuesNone READ valuesNone CONSTANT FINAL)
  Q_PROPERTY(QString valuesOne READ valuesOne CONSTANT FINAL)
  Q_PROPERTY(QString valuesMany READ valuesMany CONSTANT FINAL)
  Q_PROPERTY(QString eraseIrreversibleWarning READ eraseIrreversibleWarning CONSTANT FINAL)
  Q_PROPERTY(QString eraseAction READ eraseAction CONSTANT FINAL)
  Q_PROPERTY(QString nothingToErase READ nothingToErase CONSTANT FINAL)
  Q_PROPERTY(QString confirmEraseTitle READ confirmEraseTitle CONSTANT FINAL)
  Q_PROPERTY(QString confirmEraseText READ confirmEraseText CONSTANT FINAL)
  Q_PROPERTY(QString confirmEraseCaption READ confirmEraseCaption CONSTANT FINAL)
  Q_PROPERTY(QString confirmEraseDanger READ confirmEraseDanger CONSTANT FINAL)
  Q_PROPERTY(QString confirmEraseAction READ confirmEraseAction CONSTANT FINAL)
  Q_PROPERTY(QString pinTitle READ pinTitle CONSTANT FINAL)
  Q_PROPERTY(QString pinBody READ pinBody CONSTANT FINAL)
  Q_PROPERTY(QString pinField READ pinField CONSTANT FINAL)
  Q_PROPERTY(QString pinDelete READ pinDelete CONSTANT FINAL)
  Q_PROPERTY(QString erasedTitle READ erasedTitle CONSTANT FINAL)
  Q_PROPERTY(QString eraseFailed READ eraseFailed CONSTANT FINAL)
  Q_PROPERTY(QString profileToErase READ profileToErase CONSTANT FINAL)
  Q_PROPERTY(QString profileErased READ profileErased CONSTANT FINAL)
  Q_PROPERTY(QString computerTitle READ computerTitle CONSTANT FINAL)
  Q_PROPERTY(QString computerSubtitle READ computerSubtitle CONSTANT FINAL)
  Q_PROPERTY(QString computerFeaturesCard READ computerFeaturesCard CONSTANT FINAL)
  Q_PROPERTY(QString featureAnalytics READ featureAnalytics CONSTANT FINAL)
  Q_PROPERTY(QString featureAnalyticsCaption READ featureAnalyticsCaption CONSTANT FINAL)
  Q_PROPERTY(QString featureAccounting READ featureAccounting CONSTANT FINAL)
  Q_PROPERTY(QString featureAccountingCaption READ featureAccountingCaption CONSTANT FINAL)
  Q_PROPERTY(QString featureExports READ featureExports CONSTANT FINAL)
  Q_PROPERTY(QString featureExportsCaption READ featureExportsCaption CONSTANT FINAL)
  Q_PROPERTY(QString pairCard READ pairCard CONSTANT FINAL)
  Q_PROPERTY(QString pairSubtitle READ pairSubtitle CONSTANT FINAL)
  Q_PROPERTY(QString pairStep1 READ pairStep1 CONSTANT FINAL)
  Q_PROPERTY(QString pairStep2 READ pairStep2 CONSTANT FINAL)
  Q_PROPERTY(QString pairStep3 READ pairStep3 CONSTANT FINAL)
  Q_PROPERTY(QString pairStep4 READ pairStep4 CONSTANT FINAL)
  Q_PROPERTY(QString openSettings READ openSettings CONSTANT FINAL)

 public:
  using QObject::QObject;

  // A counted text of the on-computer steps: "1.".
  Q_INVOKABLE static QString stepNumber(int step);
  // "Au moins 8 caractères".
  Q_INVOKABLE static QString passwordRule(int minimum);

  // The texts:: prefix is required here and in the getters below. Inside the class an unqualified
  // pageTitle() would find this member first and call itself without end. Being static, the
  // getters can also be called from C++ without the singleton.
  static QString pageTitle() { return texts::pageTitle(); }
  // The desktop wording mentions exporting and the mobile one below does not, in line with
  // exportsElsewhere, which says that exports are available on a computer. The class does not know
  // the platform, so the choice between the two is left to the caller.
  static QString pageSubtitleDesktop() { return texts::pageSubtitleDesktop(); }
  static QString pageSubtitleMobile() { return texts::pageSubtitleMobile(); }
  static QString tabExport() { return texts::tabExport(); }
  static QString tabBackup() { return texts::tabBackup(); }
  static QString tabErase() { return texts::tabErase(); }
  static QString exportsElsewhere() { return texts::exportsElsewhere(); }
  static QString learnMore() { return texts::learnMore(); }
  static QString periodCard() { return texts::periodCard(); }
  static QString formatCard() { return texts::formatCard(); }
  static QString contentCard() { return texts::contentCard(); }
  static QString comparisonCard() { return texts::comparisonCard(); }
  // The three kinds of export file. formatExcel further down has the same wording as this one but
  // names a backup format, so the two can be reworded apart.
  static QString kindExcel() { return texts::kindExcel(); }
  static QString kindCsv() { return texts::kindCsv(); }
  static QString kindPdf() { return texts::kindPdf(); }
  static QString sectionJournal() { return texts::sectionJournal(); }
  // The hint tells what one row of this section stands for: a procedure here, a coded act in
  // sectionActsHint. A change to what the exported rows contain has to be followed in these
  // sentences.
  static QString sectionJournalHint() { return texts::sectionJournalHint(); }
  static QString sectionActs() { return texts::sectionActs(); }
  static QString sectionActsHint() { return texts::sectionActsHint(); }
  static QString sectionStatistics() { return texts::sectionStatistics(); }
  static QString sectionStatisticsHint() { return texts::sectionStatisticsHint(); }
  // Worded for an export with no section chosen, so it asks for at least one of the three contents
  // above.
  static QString sectionsMissing() { return texts::sectionsMissing(); }
  static QString comparisonNone() { return texts::comparisonNone(); }
  static QString comparisonPreviousPeriod() { return texts::comparisonPreviousPeriod(); }
  static QString comparisonPreviousYear() { return texts::comparisonPreviousYear(); }
  static QString patientDataWarning() { return texts::patientDataWarning(); }
  static QString noProcedureInPeriod() { return texts::noProcedureInPeriod(); }
  static QString exportAction() { return texts::exportAction(); }
  static QString exportSaved() { return texts::exportSaved(); }
  static QString exportFailed() { return texts::exportFailed(); }
  // The spaces around the dot belong to the text. Joining "A" and "B" with it gives "A · B", so a
  // caller adds no space of its own.
  static QString summarySeparator() { return texts::summarySeparator(); }
  // The same word as tabBackup, held as a separate text so that the tab's label and the title can
  // change independently.
  static QString backupTitle() { return texts::backupTitle(); }
  static QString backupCaption() { return texts::backupCaption(); }
  static QString createCard() { return texts::createCard(); }
  static QString backupFormatLabel() { return texts::backupFormatLabel(); }
  static QString formatEncrypted() { return texts::formatEncrypted(); }
  static QString formatExcel() { return texts::formatExcel(); }
  // This caption and formatExcelCaption explain the two backup formats: the encrypted one needs a
  // password and opens in the app, the other is readable in a spreadsheet and can still be
  // imported.
  static QString formatEncryptedCaption() { return texts::formatEncryptedCaption(); }
  static QString formatExcelCaption() { return texts::formatExcelCaption(); }
  static QString excelWarning() { return texts::excelWarning(); }
  static QString createBackup() { return texts::createBackup(); }
  static QString importCard() { return texts::importCard(); }
  // States a promise about the import: it adds data and neither changes nor removes what the
  // device holds. The sentence must be revised if the import ever begins to overwrite records.
  static QString importCaption() { return texts::importCaption(); }
  // Differs from importCard by its closing ellipsis, which by convention marks an action that asks
  // for something more before it runs.
  static QString importBackup() { return texts::importBackup(); }
  static QString backupSaved() { return texts::backupSaved(); }
  static QString backupFailed() { return texts::backupFailed(); }
  static QString importFailed() { return texts::importFailed(); }
  // The question and plaintextBody belong to the warning before an unencrypted backup. Its two
  // answers are cancel and createAnyway.
  static QString plaintextTitle() { return texts::plaintextTitle(); }
  static QString plaintextBody() { return texts::plaintextBody(); }
  static QString cancel() { return texts::cancel(); }
  static QString createAnyway() { return texts::createAnyway(); }
  static QString newPasswordTitle() { return texts::newPasswordTitle(); }
  static QString newPasswordText() { return texts::newPasswordText(); }
  static QString password() { return texts::password(); }
  static QString confirmPassword() { return texts::confirmPassword(); }
  // Words the `mismatch` fault of NewPasswordFaults. The minimum length has no fixed text here
  // because it contains a number; passwordRule() builds it, for example "Au moins 8 caractères"
  // for 8.
  static QString passwordMismatch() { return texts::passwordMismatch(); }
  static QString forgottenPasswordWarning() { return texts::forgottenPasswordWarning(); }
  static QString showPassword() { return texts::showPassword(); }
  static QString hidePassword() { return texts::hidePassword(); }
  static QString unlockTitle() { return texts::unlockTitle(); }
  // Asks for the password chosen when the backup was created, whereas newPasswordText asks for a
  // new one. The two dialogs share the field label `password`.
  static QString unlockText() { return texts::unlockText(); }
  static QString importAction() { return texts::importAction(); }
  static QString importReportTitle() { return texts::importReportTitle(); }
  static QString close() { return texts::close(); }
  // Fits an import that added nothing. Skipped procedures do not count as new, so a backup whose
  // content is already present leads to this sentence and not to a list of zeros.
  static QString importNothingNew() { return texts::importNothingNew(); }
  static QString profileImported() { return texts::profileImported(); }
  static QString eraseTitle() { return texts::eraseTitle(); }
  static QString eraseCaption() { return texts::eraseCaption(); }
  static QString eraseCard() { return texts::eraseCard(); }
  static QString groupJournal() { return texts::groupJournal(); }
  static QString groupCatalogs() { return texts::groupCatalogs(); }
  // Explains why a chosen catalog may keep some of its values: those still used by procedures or
  // templates that remain are not erased. The same rule is behind nothingToErase.
  static QString groupCatalogsHint() { return texts::groupCatalogsHint(); }
  static QString groupBilling() { return texts::groupBilling(); }
  static QString tileProcedures() { return texts::tileProcedures(); }
  static QString tileTemplates() { return texts::tileTemplates(); }
  static QString tileProfile() { return texts::tileProfile(); }
  // EraseController::profileHint() picks this text when the inventory says that a profile is set,
  // and profileMissingHint otherwise, which includes the time before an inventory has loaded.
  static QString profileDefinedHint() { return texts::profileDefinedHint(); }
  static QString profileMissingHint() { return texts::profileMissingHint(); }
  // valuesHint() in erase_controller.cpp chooses among these three by count: 0 gives valuesNone, 1
  // gives valuesOne, and larger counts are followed by valuesMany. The last begins with a space,
  // so 12 reads "12 valeurs".
  static QString valuesNone() { return texts::valuesNone(); }
  static QString valuesOne() { return texts::valuesOne(); }
  static QString valuesMany() { return texts::valuesMany(); }
  static QString eraseIrreversibleWarning() { return texts::eraseIrreversibleWarning(); }
  // The ellipsis fits the flow behind it: startErase() first computes a preview and asks for a
  // confirmation, so nothing is erased at this step.
  static QString eraseAction() { return texts::eraseAction(); }
  // Sent as a message by startErase() when the preview finds nothing to erase despite a selection,
  // because the chosen values are still in use. No confirmation is requested in that case.
  static QString nothingToErase() { return texts::nothingToErase(); }
  static QString confirmEraseTitle() { return texts::confirmEraseTitle(); }
  // Ends with a colon because a list follows: the lines that the controller passes with
  // confirmationRequested().
  static QString confirmEraseText() { return texts::confirmEraseText(); }
  // Tells the user about effects outside this device: other devices apply the erasure at their
  // next synchronization, while backups and exports already made stay as they are.
  static QString confirmEraseCaption() { return texts::confirmEraseCaption(); }
  static QString confirmEraseDanger() { return texts::confirmEraseDanger(); }
  // Still ends with an ellipsis, since a confirmed dialog leads to pinRequested() and the erasure
  // waits for the PIN.
  static QString confirmEraseAction() { return texts::confirmEraseAction(); }
  static QString pinTitle() { return texts::pinTitle(); }
  static QString pinBody() { return texts::pinBody(); }
  // The six digits are written into the text and agree with kFallbackPinLength in the controller.
  // The text does not follow EraseController::pinLength(), so a change of PIN length has to be
  // made here as well.
  static QString pinField() { return texts::pinField(); }
  // Concerns the last digit typed in the PIN field, not the data, although it uses the same French
  // verb as the erase actions.
  static QString pinDelete() { return texts::pinDelete(); }
  static QString erasedTitle() { return texts::erasedTitle(); }
  // The general text for an erase failure: failureMessage() in the controller returns it for
  // errors that are not core errors, which have messages of their own.
  static QString eraseFailed() { return texts::eraseFailed(); }
  // The same wording as tileProfile, kept apart because it names the profile as something about to
  // be erased; profileErased is its counterpart afterwards. Neither has a count, since a profile
  // is either set or not.
  static QString profileToErase() { return texts::profileToErase(); }
  static QString profileErased() { return texts::profileErased(); }
  static QString computerTitle() { return texts::computerTitle(); }
  static QString computerSubtitle() { return texts::computerSubtitle(); }
  static QString computerFeaturesCard() { return texts::computerFeaturesCard(); }
  // The feature texts come in pairs, a title and its caption. A new feature on this page needs
  // both, here and in data_page_texts.h.
  static QString featureAnalytics() { return texts::featureAnalytics(); }
  static QString featureAnalyticsCaption() { return texts::featureAnalyticsCaption(); }
  static QString featureAccounting() { return texts::featureAccounting(); }
  static QString featureAccountingCaption() { return texts::featureAccountingCaption(); }
  static QString featureExports() { return texts::featureExports(); }
  static QString featureExportsCaption() { return texts::featureExportsCaption(); }
  static QString pairCard() { return texts::pairCard(); }
  static QString pairSubtitle() { return texts::pairSubtitle(); }
  // The step texts carry no number. stepNumber() supplies it separately, "1." for the first, so
  // reordering the steps means changing both which text comes where and the number passed with it.
  static QString pairStep1() { return texts::pairStep1(); }
  static QString pairStep2() { return texts::pairStep2(); }
  // Quotes the label of a choice on the computer, with no-break spaces inside the quotation marks
  // so that they do not part from the words at a line end. The quotation must match that label if
  // it is reworded.
  static QString pairStep3() { return texts::pairStep3(); }
  static QString pairStep4() { return texts::pairStep4(); }
  // Names the settings page with the same word as pairStep2, so the two must be changed together.
  static QString openSettings() { return texts::openSettings(); }
};

}  // namespace tavrel::client::data_page
