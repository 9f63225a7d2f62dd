/*
 * Defines one small inline function per fixed text, all generated by a single macro that is
 * undefined again at the end. Each call returns a QString over data laid out at compile time, so
 * the functions share no state and may be called in any order. The accents and typographic signs
 * stand directly in the literals, so the file has to be saved and compiled as UTF-8.
 */
#pragma once

#include <QString>

// The fixed French texts of the printed activity report: its title, the
// section titles and the column headers.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::data_page::report_texts {

// A macro is needed because QStringLiteral accepts only a literal, not a function's parameter. The
// functions are inline so that several source files can include this header without duplicate
// definitions at link time.
#define TAVREL_TEXT(name, literal) \
  inline QString name() { return QStringLiteral(literal); }

// The apostrophe is U+2019, not the ASCII one; the report's tests compare the title by code point,
// so the two are not interchangeable.
TAVREL_TEXT(reportTitle, "Rapport d’activité")
TAVREL_TEXT(summary, "Analyses")
TAVREL_TEXT(selectedPeriod, "Période sélectionnée")
TAVREL_TEXT(comparisonPeriod, "Période de comparaison")
TAVREL_TEXT(change, "%")
TAVREL_TEXT(share, "%")
TAVREL_TEXT(procedures, "Interventions")
TAVREL_TEXT(overFees, "Dépassements")
TAVREL_TEXT(averageOverFee, "Dépassement moyen")
TAVREL_TEXT(followUp, "Suivi post-opératoire")
TAVREL_TEXT(theatreTime, "Temps au bloc")
TAVREL_TEXT(averageDuration, "Durée moyenne")
TAVREL_TEXT(fees, "Honoraires")
TAVREL_TEXT(netFees, "Honoraires nets")
TAVREL_TEXT(received, "Encaissé")
TAVREL_TEXT(outstanding, "Reste à encaisser")
TAVREL_TEXT(averageAge, "Âge moyen")
TAVREL_TEXT(complications, "Complications")
TAVREL_TEXT(frequentProcedures, "Interventions les plus fréquentes")
TAVREL_TEXT(procedure, "Intervention")
TAVREL_TEXT(durationBySurgeryType, "Durée moyenne par type d’intervention")
TAVREL_TEXT(withDuration, "Interventions avec durée renseignée")
TAVREL_TEXT(frequentPathologies, "Pathologies les plus fréquentes")
TAVREL_TEXT(pathology, "Pathologie")
TAVREL_TEXT(laboratories, "Laboratoires")
TAVREL_TEXT(laboratory, "Laboratoire")
TAVREL_TEXT(overFeeBrackets, "Répartition des dépassements")
TAVREL_TEXT(overFee, "Dépassement")
TAVREL_TEXT(outcomes, "Suites opératoires")
TAVREL_TEXT(payments, "État des paiements")
TAVREL_TEXT(payment, "Paiement")
TAVREL_TEXT(billedActs, "Actes les plus facturés")
TAVREL_TEXT(act, "Acte")
TAVREL_TEXT(alerts, "Points à vérifier")
TAVREL_TEXT(patientSatisfaction, "Satisfaction des patients")
TAVREL_TEXT(satisfaction, "Satisfaction")
TAVREL_TEXT(detail, "Détail par période")
TAVREL_TEXT(detailPeriod, "Période")
TAVREL_TEXT(ccamTariff, "Tarif CCAM")
TAVREL_TEXT(comparedProcedures, "Interventions (Période de comparaison)")
TAVREL_TEXT(comparedOverFees, "Dépassements (Période de comparaison)")
TAVREL_TEXT(notSpecified, "Non renseigné")
TAVREL_TEXT(others, "Autres")

#undef TAVREL_TEXT

}  // namespace tavrel::client::data_page::report_texts
