// The finding lines of the compliance checks, by rule and severity, with
// and without a value, and which findings raise the flag.
#include "client/modules/procedure_log/presentation/labels/compliance_labels.h"

#include <gtest/gtest.h>

#include "client/modules/procedure_log/domain/compliance_flag_state.h"

namespace tavrel::client::compliance {
namespace {

using bridge::ComplianceRule;
using bridge::ComplianceSeverity;

// The prefix follows the severity: danger reads "Non autorisé", warning "À vérifier", info
// "Rappel". The value has no unit of its own, the rule decides how it is read: 7000 is cents for
// writtenEstimate and gives 70 €, 175 is tenths of a percent for outsideCarePathway and gives 17,5
// %, 15050 is hundredths for overFeeAboveReference and gives 150,5 %.
TEST(ComplianceLabels, FindingLines) {
  const formatting::AppFormats formats;
  const struct {
    ComplianceFinding finding;
    QString expected;
  } cases[] = {
      {{ComplianceRule::overFeeInEmergency, ComplianceSeverity::danger, std::nullopt},
       QStringLiteral("Non autorisé\u202F: Pas de dépassement d\u2019honoraires en urgence "
                      "médicale\u202F: le tarif opposable s\u2019applique.")},
      {{ComplianceRule::writtenEstimate, ComplianceSeverity::info, 30000},
       QStringLiteral("Rappel\u202F: Devis remis au patient. Conservez-en une trace dans le "
                      "dossier.")},
      {{ComplianceRule::writtenEstimate, ComplianceSeverity::warning, 7000},
       QStringLiteral("À vérifier\u202F: À partir de 70\u00A0€ de dépassement, le patient doit "
                      "recevoir une information écrite avant l\u2019acte. Cochez «\u00A0Devis "
                      "remis au patient\u00A0» une fois fait.")},
      // Without a value the amount reads 0.
      {{ComplianceRule::writtenEstimate, ComplianceSeverity::warning, std::nullopt},
       QStringLiteral("À vérifier\u202F: À partir de 0\u00A0€ de dépassement, le patient doit "
                      "recevoir une information écrite avant l\u2019acte. Cochez «\u00A0Devis "
                      "remis au patient\u00A0» une fois fait.")},
      {{ComplianceRule::outsideCarePathway, ComplianceSeverity::warning, 175},
       QStringLiteral("À vérifier\u202F: Hors parcours de soins, le dépassement est plafonné à "
                      "17,5\u00A0% du tarif. Informez le patient du motif et du montant.")},
      {{ComplianceRule::overFeeAboveReference, ComplianceSeverity::info, 15050},
       QStringLiteral("Rappel\u202F: Ce dépassement représente environ 150,5\u00A0% du tarif. À "
                      "ce niveau, l\u2019Assurance Maladie peut examiner la pratique "
                      "tarifaire\u202F: le montant doit rester fixé avec tact et mesure.")},
  };
  // The cases have no names, so a failure prints the expected text to tell which row broke.
  for (const auto& c : cases) {
    EXPECT_EQ(ComplianceLabels::complianceFinding(c.finding, formats), c.expected)
        << c.expected.toStdString();
  }
}

TEST(ComplianceLabels, OnlyWarningsAndDangersRaiseTheFlag) {
  const ComplianceFinding info(ComplianceRule::particularRequirement, ComplianceSeverity::info,
                               std::nullopt);
  const ComplianceFinding warning(ComplianceRule::reasonMissingInSector1,
                                  ComplianceSeverity::warning, std::nullopt);
  const ComplianceFinding danger(ComplianceRule::overFeeOnC2S, ComplianceSeverity::danger,
                                 std::nullopt);
  const formatting::AppFormats formats;

  // Info findings leave the flag down however many there are, here the same one twice.
  EXPECT_FALSE(ComplianceFlagState::of(bridge::makeList<ComplianceFinding>({info, info})).shown());
  // A null list counts as no finding, so callers need no check before asking for the flag.
  EXPECT_FALSE(ComplianceFlagState::of(nullptr).shown());

  // The info finding comes first in the list, yet the text below holds the warning's line alone:
  // what does not raise the flag is not written in it either.
  const auto warned = ComplianceFlagState::of(bridge::makeList<ComplianceFinding>({info, warning}));
  EXPECT_TRUE(warned.shown());
  EXPECT_FALSE(warned.danger());
  EXPECT_EQ(warned.text(), ComplianceLabels::complianceFinding(warning, formats));

  // One danger is enough to make the flag a danger, even with a warning beside it. The info
  // finding sits between the two to show that dropping it leaves no empty line in the joined text.
  const auto forbidden =
      ComplianceFlagState::of(bridge::makeList<ComplianceFinding>({danger, info, warning}));
  EXPECT_TRUE(forbidden.danger());
  EXPECT_EQ(forbidden.text(), ComplianceLabels::complianceFinding(danger, formats) + u'\n' +
                                  ComplianceLabels::complianceFinding(warning, formats));
  // The warning stands before the danger here and stays there: the filter keeps the list's order
  // and does not sort by severity.
  EXPECT_EQ(ComplianceFindings::needingAttention(
                bridge::makeList<ComplianceFinding>({warning, info, danger})),
            (std::vector<ComplianceFinding>{warning, danger}));
}

}  // namespace
}  // namespace tavrel::client::compliance
