/*
 * Turns a compliance finding into one French line, and filters a list of findings down to those
 * above info. complianceFinding looks up the severity word and the rule's sentence separately and
 * joins them through l10n::complianceLine. The two lookups are independent except for
 * writtenEstimate, whose sentence also depends on the severity. Nothing is kept between calls;
 * numbers are printed by the AppFormats that the caller passes.
 */
#include "client/modules/procedure_log/presentation/labels/compliance_labels.h"

#include "client/l10n/report_texts.h"

namespace tavrel::client::compliance {
namespace {

using bridge::ComplianceRule;
using bridge::ComplianceSeverity;

QString severityWord(ComplianceSeverity severity) {
  switch (severity) {
    case ComplianceSeverity::info:
      return QStringLiteral("Rappel");
    case ComplianceSeverity::warning:
      return QStringLiteral("À vérifier");
    case ComplianceSeverity::danger:
      return QStringLiteral("Non autorisé");
  }
  // Reached only by a value outside the enumerators above. With no default label, the compiler can
  // warn when a new severity has no case.
  return QString();
}

QString ruleText(const ComplianceFinding& finding, const formatting::AppFormats& formats) {
  // The unit of this number depends on the rule: a rate for outsideCarePathway, money for
  // writtenEstimate, basis points for overFeeAboveReference. The other rules ignore it.
  const qint64 value = finding.value().value_or(0);
  switch (finding.rule()) {
    case ComplianceRule::overFeeOnC2S:
      return QStringLiteral(
          "Pas de dépassement d\u2019honoraires pour un patient bénéficiaire de la C2S, sauf "
          "exigence particulière de sa part.");
    case ComplianceRule::overFeeInEmergency:
      return QStringLiteral(
          "Pas de dépassement d\u2019honoraires en urgence médicale\u202F: le tarif opposable "
          "s\u2019applique.");
    case ComplianceRule::freeFeesInSector1:
      return QStringLiteral(
          "En secteur 1, les honoraires ne sont pas libres. Un dépassement n\u2019est possible "
          "que pour une exigence particulière du patient ou hors parcours de soins.");
    case ComplianceRule::reasonMissingInSector1:
      return QStringLiteral(
          "En secteur 1, un dépassement n\u2019est possible que pour une exigence particulière "
          "du patient ou hors parcours de soins. Indiquez le motif.");
    case ComplianceRule::particularRequirement:
      return QStringLiteral(
          "Notez le motif de l\u2019exigence particulière dans le dossier du patient pour "
          "pouvoir le justifier en cas de contrôle.");
    case ComplianceRule::outsideCarePathway:
      return l10n::complianceOutsideCarePathway(formats.rate(value));
    case ComplianceRule::writtenEstimate:
      // One rule has two outcomes. At info the estimate was handed over and only keeping a trace
      // remains; at another severity it is still owed, and the sentence shows the amount.
      if (finding.severity() == ComplianceSeverity::info) {
        return QStringLiteral("Devis remis au patient. Conservez-en une trace dans le dossier.");
      }
      return l10n::complianceWrittenEstimateOwed(formats.money(value));
    case ComplianceRule::overFeeAboveReference:
      return l10n::complianceOverFeeAboveReference(formats.basisPoints(value));
  }
  return QString();
}

}  // namespace

QString ComplianceLabels::complianceFinding(const ComplianceFinding& finding,
                                            const formatting::AppFormats& formats) {
  return l10n::complianceLine(severityWord(finding.severity()), ruleText(finding, formats));
}

// Copies the matching findings, so the result does not refer to the input list. A null list gives
// an empty vector, and danger, info, warning gives danger, warning.
std::vector<ComplianceFinding> ComplianceFindings::needingAttention(
    const bridge::List<ComplianceFinding>& findings) {
  std::vector<ComplianceFinding> out;
  if (!findings) return out;
  for (const ComplianceFinding& finding : *findings) {
    if (finding.severity() != bridge::ComplianceSeverity::info) out.push_back(finding);
  }
  return out;
}

}  // namespace tavrel::client::compliance
