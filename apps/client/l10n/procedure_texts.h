#pragma once

#include <QString>

// The French texts of the journal, procedure editor, to-do, catalog, CCAM,
// billing and simulation screens (see app_localizations.h for the rules
// every text follows). A count text whose singular is written out as a
// phrase has a zero text of its own, so that 0 never reads "1 …".
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::l10n {

// Fixed texts kept as functions.
QString columnDate();
QString columnPatient();
QString columnOverFee();
QString ccamAllGrids();
QString ccamProfileHint();
QString ccamTariffs();

// Journal, filters and columns.
// The empty journal's note, and the one it shows instead after this
// device's vault was restored, while its data is still to come.
QString journalEmptyNote();
QString journalRestoredNote();
QString columnWidthValue(qint64 width);
QString columnResizeLabel(const QString& column);
QString filterColumnTooltip(const QString& column);
QString filterValueCount(qint64 count);
QString filterChip(const QString& label, const QString& value);
QString journalShowResults(qint64 count);
QString ageYears(qint64 years);
QString paymentOutstandingTooltip(const QString& amount);

// Procedure editor and payments.
QString editorTitle(const QString& date);
QString editorTemplateSaved(const QString& name);
QString paymentRowLabel(const QString& date, const QString& amount);
QString paymentSettledShort(const QString& amount);
QString adverseEventShortWithSeverity(const QString& severity);
QString actSuggestionDismissed(const QString& code);
QString surgeryTypeOnSide(const QString& label, const QString& side);
QString pickerAdd(const QString& value);

// To-do.
QString todoCount(qint64 count);
QString todoMessagePayment(const QString& amount);
QString todoNextTooltip(const QString& shortcut);

// Catalogs; `codes` is a list of act codes joined with ", ".
QString catalogMergeTitle(const QString& label);
QString catalogMergeBody(const QString& label);
QString catalogMergeDone(qint64 count);
QString catalogUsage(qint64 count);
QString surgeryTypeActsSummary(const QString& codes);

// CCAM explorer and reference nomenclature.
QString ccamNoResults(const QString& query);
QString ccamResultCount(qint64 count);
QString ccamResultsLimited(qint64 count);
QString ccamActCount(qint64 count);
QString ccamShowAll(qint64 count);
QString ccamActNotInForce(const QString& code);
QString ccamShortLabel(const QString& label);
QString actOfficialLabel(const QString& label);
QString ccamCodeCopied(const QString& code);
QString ccamVersionSince(const QString& date);
QString ccamValidSince(const QString& date);
QString ccamValidBetween(const QString& start, const QString& end);
QString ccamAgeFrom(qint64 min);
QString ccamAgeUntil(qint64 max);
QString ccamAgeRange(qint64 min, qint64 max);
QString referenceVersion(const QString& version);
QString referenceEffective(const QString& date);
QString referenceHistory(const QString& date);
QString referenceActCount(qint64 count);  // grouped

// Billing, billed acts and coding checks. The activity texts take the
// activity number as text (4 and 5).
QString billingGrid(const QString& grid);
QString billingProfileGrid(const QString& grid);
QString billingRedevanceCurrent(const QString& rate);
QString billingRedevanceChanges(qint64 count);
QString redevanceChangesLimit(qint64 max);
QString actBaseTariff(const QString& amount);
QString actAppliedRate(const QString& rate);
QString actAssociationAutomatic(const QString& code);
QString actSideAutomatic(const QString& side);
QString actActivityAnesthesia(const QString& activity);
QString actActivityCirculation(const QString& activity);
QString breakdownAssociation(const QString& code);
QString verdictReview(qint64 count);
QString verdictNotBillableHint(qint64 count);
QString issueOutsideHistory(const QString& date);
QString issueActivityUnavailable(const QString& activity);
QString issuePhaseUnavailable(const QString& phase);
QString issueModifierNotAllowed(const QString& modifier);
QString issueModifierAgeRestricted(const QString& modifier);
QString issueModifierOnce(const QString& modifier);
QString issueTooManyModifiers(qint64 max);
QString issueIncompatibleModifiers(const QString& first, const QString& second);
QString issueIncompatibleActs(const QString& first, const QString& second);

// Coding and pricing simulation.
QString simulationAdded(const QString& code);
QString simulationSuggestionDismissed(const QString& code);
QString simulationSurgeryTypeActs(qint64 count);
QString simulationSurgeryTypeSaved(const QString& name);

}  // namespace tavrel::client::l10n
