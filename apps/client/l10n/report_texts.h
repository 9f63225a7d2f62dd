#pragma once

#include <QString>

// The French texts of the accounting, analytics, payment-collection,
// compliance, backup, erase and export screens (see app_localizations.h for
// the rules every text follows). A count text whose singular is written out
// as a phrase has a zero text of its own, so that 0 never reads "1 …".
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::l10n {

// Accounting.
QString accountingProcedures(qint64 count);
QString accountingToCollect(qint64 count, const QString& amount);
QString accountingUnpriced(qint64 count);
QString accountingPending(qint64 count);
QString accountingReceiptsCount(qint64 count);
QString accountingRedevance(const QString& rate);

// Analytics. `kpiTrendPoints` takes the rounded change in points (its
// magnitude chooses the form) and its text; the detail texts take their
// two counts in the order of their names.
QString comparedWith(const QString& range);
QString kpiTrend(const QString& change);
QString kpiTrendPoints(qint64 points, const QString& value);
QString kpiAverageDurationDetail(const QString& duration);
QString kpiRevenueDetail(const QString& amount);
QString kpiOutstandingDetail(qint64 count);
QString kpiFollowUpMissing(qint64 count);
QString kpiAgeValue(qint64 years);
QString kpiEstimatesDetail(qint64 given, qint64 count);
QString kpiComplicationsDetail(qint64 complications, qint64 recorded);
QString chartShare(qint64 count, const QString& share);
QString chartDurationShare(const QString& duration, qint64 count);

// Payment collection.
QString collectionAwaiting(qint64 count);
QString collectionOutstanding(const QString& amount);
QString collectionRowRemaining(const QString& amount);
QString collectionPaymentAdded(const QString& amount, const QString& patient);
QString collectionSessionChip(qint64 count, const QString& amount);
QString collectionMatchesAmount(const QString& amount);
QString collectionCloseToAmount(const QString& amount);
QString collectionNoMatchForAmount(const QString& amount);

// Compliance tracking and obligations.
QString complianceLine(const QString& label, const QString& value);
QString complianceEngagementLimit(qint64 max);
QString compliancePaymentDelayInvalid(qint64 max);
QString compliancePaymentDelayUnit(qint64 days);
QString compliancePaymentDelayValue(qint64 days);
QString complianceObligationFrom(const QString& date);
QString complianceOverFeeAboveReference(const QString& share);
QString complianceWrittenEstimateOwed(const QString& amount);
QString complianceOutsideCarePathway(const QString& rate);
QString obligationExcessivePracticeWatchBody(const QString& rate);
QString obligationOutsideCarePathwayCapBody(const QString& rate);
QString obligationWrittenEstimateBody(const QString& amount);
QString complianceTrackingRange(const QString& start, const QString& end);
QString complianceTrackingFrequency(qint64 withOverFee, qint64 count);
QString complianceTrackingAboveReference(qint64 count, const QString& rate);
QString complianceTrackingExcluded(qint64 incomplete, qint64 unpriced);
QString complianceRateEngagementMin(const QString& rate);
QString complianceRateEngagementMax(const QString& rate);
QString compliancePoints(qint64 points, const QString& value);
QString complianceRespectRespected(const QString& amount);
QString complianceRespectGap(const QString& gap);
QString complianceRespectGapAco(const QString& gap);
QString complianceRespectBeyond(const QString& gap);
QString complianceRespectBeyondAco(const QString& gap);
QString complianceRespectTermination(const QString& gap);

// Backup; the counts are grouped.
QString backupPasswordRule(qint64 length);
QString backupImportedProcedures(qint64 count);
QString backupImportedSkipped(qint64 count);
QString backupImportedTemplates(qint64 count);
QString backupImportedCatalog(qint64 count);

// Erase; the counts are grouped.
QString eraseProceduresCount(qint64 count);
QString eraseProceduresDeleted(qint64 count);
QString eraseProceduresWithDeleted(const QString& procedures, const QString& deleted);
QString eraseTemplatesCount(qint64 count);
QString eraseConfirmCatalog(const QString& catalog, qint64 count);
QString eraseConfirmUnlinked(qint64 count);
QString erasedProcedures(qint64 count);
QString erasedTemplates(qint64 count);
QString erasedCatalog(const QString& catalog, qint64 count);
QString erasedUnlinked(qint64 count);

// Export and printed report; the counts are grouped.
QString exportPreviewProcedures(qint64 count);
QString exportPreviewActs(qint64 count);
QString reportGeneratedOn(const QString& date);
QString reportPeriod(const QString& period);

}  // namespace tavrel::client::l10n
