// What the simulation panel reads off quote lines the core could return but
// the small nomenclature does not: odd modifier rates, a modifier with both
// a rate and an amount, verdicts with no error counted, and totals of
// quotes whose lines are all unpriced.
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_views.h"

#include <gtest/gtest.h>

namespace tavrel::client::procedure_log::ccam {
namespace {

using namespace bridge;

// The expected texts put a no-break space before the unit, so comparing with a plain space would
// fail.
const QString kNbsp = QStringLiteral("\u00A0");

// Builds a line from its pricing fields alone. Base and amount are in cents and rate is in
// thousandths, so 750 stands for 75 %; a base of nullopt means there is none.
SimulationLine line(std::optional<qint64> base, std::vector<AppliedModifier> modifiers,
                    quint32 rate, qint64 amount, bool priced,
                    std::optional<AssociationCode> association = std::nullopt,
                    std::optional<ActKind> kind = std::nullopt) {
  return {QStringLiteral("AAAA001"),
          std::nullopt,
          kind,
          true,
          std::nullopt,
          std::nullopt,
          association,
          false,
          std::nullopt,
          base,
          makeList(std::move(modifiers)),
          rate,
          amount,
          priced,
          makeList<NumberedChoice>({}),
          makeList<NumberedChoice>({}),
          makeList<ModifierChoice>({}),
          makeList<BillingIssue>({}),
          makeList<ActSuggestion>({})};
}

// Pulls the displayed value out of each step, in order, so one comparison checks both the texts
// and the number of steps.
QStringList values(const QVariantMap& breakdown) {
  QStringList out;
  for (const auto& step : breakdown.value(QStringLiteral("steps")).toList())
    out << step.toMap().value(QStringLiteral("value")).toString();
  return out;
}

// A modifier's rate is shown as its distance from 1000: 925 gives −7,5 % and 1125 gives +12,5 %.
// An amount of 1500 cents is added after it as +15 €, behind a plain space. A modifier with
// neither effect keeps its step, with an empty value.
TEST(SimulationViews, ModifierValuesJoinTheRateChangeAndTheAmount) {
  const QString percent = kNbsp + QStringLiteral("%");
  const QString euro = kNbsp + QStringLiteral("€");
  const auto breakdown = priceBreakdown(line(10000,
                                             {{QStringLiteral("A"), QString(), 925, 0},
                                              {QStringLiteral("B"), QString(), 1125, 1500},
                                              {QStringLiteral("C"), QString(), 1000, 0}},
                                             750, 8000, true, AssociationCode::threeQuarters));
  EXPECT_EQ(values(breakdown),
            (QStringList{QStringLiteral("100") + euro, QStringLiteral("\u22127,5") + percent,
                         QStringLiteral("+12,5") + percent + QStringLiteral(" +15") + euro,
                         QString(), QStringLiteral("× 75") + percent}));
  // The final amount is the 8000 cents carried by the line, not a figure worked out again from the
  // steps.
  EXPECT_EQ(breakdown.value(QStringLiteral("amount")), QStringLiteral("80") + euro);
  // A reduced rate without association code is still shown.
  EXPECT_EQ(values(priceBreakdown(line(2000, {}, 800, 1600, true))).last(),
            QStringLiteral("× 80") + percent);
  // With no modifier and a rate of 1000, the base is the only step.
  EXPECT_EQ(values(priceBreakdown(line(2000, {}, 1000, 2000, true))).size(), 1);
}

// The verdict decides the wording even when the issues give nothing to count, so the number shown
// is at least 1.
TEST(SimulationViews, AVerdictNeverReadsNone) {
  // The false flag keeps this issue from counting as an error, although the verdict is
  // notBillable.
  const BillingIssue warning(BillingIssueKind::noTariff, false, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt);
  EXPECT_EQ(
      codingVerdict(CodingVerdict::notBillable, {warning}).value(QStringLiteral("explanation")),
      QStringLiteral("1 règle de la CCAM n\u2019est pas respectée."));
  // No issue at all still reads as one point to check.
  EXPECT_EQ(codingVerdict(CodingVerdict::review, {}).value(QStringLiteral("title")),
            QStringLiteral("1 point à vérifier"));
}

// A total is shown only when at least one line is priced.
TEST(SimulationViews, SimulationTotalUnpriced) {
  const auto quote = [](std::vector<SimulationLine> lines, std::optional<qint64> total) {
    return SimulationQuote(std::nullopt, makeList(std::move(lines)), total,
                           makeList<BillingIssue>({}), CodingVerdict::review,
                           makeList<CompanionAct>({}));
  };
  // The total passed is a real 0, not nullopt, so having a total is not enough: the result stays
  // an invalid QVariant rather than showing 0 €.
  EXPECT_FALSE(simulationTotal(quote({line(std::nullopt, {}, 1000, 0, false)}, 0)).isValid());
  EXPECT_FALSE(simulationTotal(quote({}, 0)).isValid());
  // One priced line is enough for the total of 2000 cents to appear as 20 €, even beside an
  // unpriced line.
  EXPECT_EQ(simulationTotal(quote(
                {line(std::nullopt, {}, 1000, 0, false), line(2000, {}, 1000, 2000, true)}, 2000)),
            QStringLiteral("20") + kNbsp + QStringLiteral("€"));
}

}  // namespace
}  // namespace tavrel::client::procedure_log::ccam
