/*
 * Hands out display strings and two navigation routes through small inline functions, so several
 * source files can include the header without duplicate definitions. QStringLiteral lays the
 * characters out at compile time, so a call needs no heap copy of the text. The section builders
 * use the strings as card titles, details, legend labels and action labels, often choosing between
 * a computed value and a text saying that nothing was recorded. The functions hold no state and
 * can be called in any order.
 */
#pragma once

#include <QString>

// The analytics dashboard's fixed French texts, in one place; texts with a
// value inserted come from l10n (report_texts.h).
//
// Thread rules: constants; any thread.
namespace tavrel::client::procedure_log::analytics::texts {

inline QString others() { return QStringLiteral("Autres"); }
// Stands in for a missing value in the sex, outcome and over-fee reason rows, so one wording
// change here shows in the activity and quality sections alike.
inline QString notRecorded() { return QStringLiteral("Non renseigné"); }
inline QString noData() { return QStringLiteral("Aucune donnée sur cette période"); }
inline QString shareHint() {
  return QStringLiteral("Cliquez sur un élément pour filtrer l\u2019ensemble du tableau de bord.");
}
// Names the current period in the legends of both the procedure chart and the over-fee chart; the
// comparison label next to it is added only when the report has a comparison period.
inline QString selectedPeriod() { return QStringLiteral("Période sélectionnée"); }
inline QString comparisonPeriod() { return QStringLiteral("Période de comparaison"); }

// Activity.
inline QString procedures() { return QStringLiteral("Interventions"); }
inline QString theatreTime() { return QStringLiteral("Temps au bloc"); }
// Detail of the theatre time card when the report has no average duration. The duration chart has
// its own text, noDurationInPeriod, because that one speaks for a whole empty card.
inline QString noDuration() { return QStringLiteral("Aucune durée renseignée"); }
inline QString followUp() { return QStringLiteral("Suivi post-opératoire"); }
// Shown when no follow-up is due. The 60 days are plain words in the string, not a value taken
// from the report, so they must be kept in step by hand with the rule that decides what is due.
inline QString noEligible() { return QStringLiteral("Aucune intervention de plus de 60 jours"); }
// Label of the action that opens missingFollowUpRoute; activityBlocks sets the two together.
inline QString seeMissingFollowUps() { return QStringLiteral("Voir les suivis manquants"); }
inline QString averageAge() { return QStringLiteral("Âge moyen"); }
inline QString noBirthDate() { return QStringLiteral("Aucune date de naissance renseignée"); }
inline QString proceduresOverTime() { return QStringLiteral("Interventions dans le temps"); }
inline QString frequentSurgeries() { return QStringLiteral("Interventions les plus fréquentes"); }
inline QString durationBySurgery() {
  return QStringLiteral("Durée moyenne par type d\u2019intervention");
}
inline QString noDurationInPeriod() {
  return QStringLiteral("Aucune durée opératoire renseignée sur cette période");
}
inline QString frequentPathologies() { return QStringLiteral("Pathologies les plus fréquentes"); }
inline QString frequentTags() { return QStringLiteral("Tags les plus utilisés"); }
inline QString laboratories() { return QStringLiteral("Laboratoires"); }
inline QString patientSex() { return QStringLiteral("Sexe des patients"); }
inline QString patientAge() { return QStringLiteral("Âge des patients"); }

// Finance.
inline QString profileNotice() {
  return QStringLiteral(
      "Définissez votre profil de facturation pour calculer le tarif CCAM, les honoraires nets, "
      "le reste à encaisser et l\u2019état des paiements.");
}
inline QString defineProfile() { return QStringLiteral("Définir le profil"); }
inline QString fees() { return QStringLiteral("Honoraires"); }
inline QString netFees() { return QStringLiteral("Honoraires nets"); }
// Explains the net figure, so financeBlocks shows it only once a profile makes that figure
// available.
inline QString afterRedevance() { return QStringLiteral("Après redevance de la clinique"); }
inline QString received() { return QStringLiteral("Encaissé"); }
inline QString forPeriodProcedures() {
  return QStringLiteral("Pour les interventions de la période");
}
inline QString outstanding() { return QStringLiteral("Reste à encaisser"); }
inline QString seeOutstanding() { return QStringLiteral("Voir les interventions à encaisser"); }
// Serves as card title, legend entry and series label of the fees chart, so a longer wording has
// to fit in all three places.
inline QString overFees() { return QStringLiteral("Dépassements"); }
inline QString averageOverFee() { return QStringLiteral("Dépassement moyen"); }
inline QString feesOverTime() { return QStringLiteral("Honoraires dans le temps"); }
inline QString ccamTariff() { return QStringLiteral("Tarif CCAM"); }
inline QString overFeesOverTime() { return QStringLiteral("Dépassements dans le temps"); }
inline QString overFeeBrackets() { return QStringLiteral("Répartition des dépassements"); }
inline QString paymentStates() { return QStringLiteral("État des paiements"); }
inline QString billedActs() { return QStringLiteral("Actes les plus facturés"); }

// Quality.
inline QString complications() { return QStringLiteral("Complications"); }
inline QString noOutcomeRecorded() { return QStringLiteral("Aucune suite opératoire renseignée"); }
inline QString toCheck() { return QStringLiteral("Interventions à vérifier"); }
inline QString overFeesToCheck() { return QStringLiteral("Dépassements à contrôler"); }
// Detail line under the count of procedures to check when it is zero; noCheckPoint is the longer
// text for the empty list of check points.
inline QString nothingToCheck() { return QStringLiteral("Aucun point à vérifier"); }
inline QString estimates() { return QStringLiteral("Devis remis"); }
inline QString noEstimateDue() { return QStringLiteral("Aucun dépassement soumis à devis"); }
inline QString outcomes() { return QStringLiteral("Suites opératoires"); }
inline QString satisfactions() { return QStringLiteral("Satisfaction des patients"); }
inline QString checkPoints() { return QStringLiteral("Points à vérifier"); }
inline QString noCheckPoint() { return QStringLiteral("Aucun point à vérifier sur cette période"); }
inline QString overFeeReasons() { return QStringLiteral("Motifs des dépassements"); }
inline QString noOverFeeRecorded() {
  return QStringLiteral("Aucun dépassement renseigné sur cette période");
}
inline QString coverage() { return QStringLiteral("Couverture des patients"); }

// Page.
inline QString title() { return QStringLiteral("Analyses"); }
inline QString customPeriod() { return QStringLiteral("Personnalisée\u2026"); }
inline QString removeFilter() { return QStringLiteral("Retirer le filtre"); }
inline QString clearFilters() { return QStringLiteral("Effacer les filtres"); }
inline QString tabActivity() { return QStringLiteral("Activité"); }
inline QString tabFinance() { return QStringLiteral("Finances"); }
inline QString tabQuality() { return QStringLiteral("Qualité"); }
inline QString tabsLabel() { return QStringLiteral("Sections du tableau de bord"); }

// Journal routes the cards open.
inline QString missingFollowUpRoute() {
  return QStringLiteral("/procedures?filter=missing-follow-up");
}
// Link of the outstanding card, set only when the count to collect is above zero.
inline QString pendingPaymentRoute() {
  return QStringLiteral("/procedures?filter=pending-payment");
}

}  // namespace tavrel::client::procedure_log::analytics::texts
