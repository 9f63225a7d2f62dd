/*
 * Turns the core's quote into the maps and texts that QML displays. priceBreakdown explains one
 * line step by step, codingVerdict sums up the issues as a banner, and simulationTotal gives the
 * sum. They work independently of one another and keep no state; fixed labels come from
 * SimulationTexts, numbered ones from l10n, and amounts and rates from AppFormats. The map keys
 * are a contract with the QML that reads them.
 */
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_views.h"

#include <algorithm>

#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/procedure_texts.h"
#include "client/modules/procedure_log/presentation/ccam/act_sheet_model.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_texts.h"

namespace tavrel::client::procedure_log::ccam {

namespace {

// A line at exactly this rate gets no rate step, unless it has an association or is complementary.
constexpr quint32 kFullRate = 1000;

QVariantMap step(const QString& label, const QString& detail, const QString& value) {
  return {{QStringLiteral("label"), label},
          {QStringLiteral("detail"), detail},
          {QStringLiteral("value"), value}};
}

// 1 for principal … 5 for separate time.
int associationNumber(bridge::AssociationCode code) { return static_cast<int>(code) + 1; }

}  // namespace

QVariantMap priceBreakdown(const bridge::SimulationLine& line) {
  // Without a base tariff there is no starting point for the steps, so the map has no keys at all.
  if (!line.baseTariff()) return {};
  const formatting::AppFormats formats;
  QVariantList steps;
  steps.append(step(SimulationTexts::baseTariff(), {}, formats.money(*line.baseTariff())));
  if (line.appliedModifiers()) {
    for (const auto& modifier : *line.appliedModifiers()) {
      steps.append(step(SimulationTexts::modifier() + modifier.code(), modifier.label(),
                        modifierChange(modifier.rate(), modifier.amount())));
    }
  }
  const QString rate = QStringLiteral("× ") + formats.rate(line.rate());
  // The association comes first: a complementary act that has one shows only that step. Otherwise
  // a complementary act shows its rate even when full, and other acts only when it differs from
  // kFullRate.
  if (line.association()) {
    steps.append(
        step(l10n::breakdownAssociation(QString::number(associationNumber(*line.association()))),
             {}, rate));
  } else if (line.kind() == bridge::ActKind::complementary || line.rate() != kFullRate) {
    steps.append(step(SimulationTexts::complementaryRate(), {}, rate));
  }
  return {{QStringLiteral("steps"), steps},
          {QStringLiteral("amount"), formats.money(line.amount())}};
}

QVariantMap codingVerdict(bridge::CodingVerdict verdict,
                          const std::vector<bridge::BillingIssue>& issues) {
  QString tone;
  QString title;
  QString explanation;
  switch (verdict) {
    case bridge::CodingVerdict::notBillable: {
      // Only severe issues are counted here, while the review case counts them all: two severe
      // issues and three others give 2 here and 5 there.
      const auto errors = std::count_if(issues.begin(), issues.end(),
                                        [](const bridge::BillingIssue& i) { return i.severe(); });
      tone = QStringLiteral("danger");
      title = SimulationTexts::notBillable();
      // The singular reads for no error too: the verdict says one at least.
      explanation = l10n::verdictNotBillableHint(std::max<qint64>(errors, 1));
      break;
    }
    case bridge::CodingVerdict::review:
      tone = QStringLiteral("warning");
      title = l10n::verdictReview(std::max<qint64>(static_cast<qint64>(issues.size()), 1));
      break;
    case bridge::CodingVerdict::billable:
      tone = QStringLiteral("success");
      title = SimulationTexts::billable();
      break;
  }
  return {{QStringLiteral("tone"), tone},
          {QStringLiteral("title"), title},
          {QStringLiteral("explanation"), explanation}};
}

QVariant simulationTotal(const bridge::SimulationQuote& quote) {
  const auto& lines = quote.lines();
  // One priced line is enough to show a total, even beside unpriced ones. A null list counts as
  // unpriced.
  const bool anyPriced =
      lines && std::any_of(lines->begin(), lines->end(),
                           [](const bridge::SimulationLine& line) { return line.priced(); });
  if (!anyPriced) return {};
  return formatting::AppFormats().money(quote.total().value_or(0));
}

}  // namespace tavrel::client::procedure_log::ccam
