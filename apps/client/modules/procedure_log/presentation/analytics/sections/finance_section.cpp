/*
 * Builds the finance section: an optional notice, six figures, two charts over time and a grid of
 * breakdowns. Whether a billing profile is set steers the whole section: without one, fees, net
 * fees and outstanding amounts show a dash and the payment card is left out, while received
 * amounts and over-fees are still shown. The data comes from the report, and nothing is kept
 * between calls.
 */
#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/analytics/analytics_texts.h"
#include "client/modules/procedure_log/presentation/analytics/sections/section_blocks.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::procedure_log::analytics {

namespace {
const QString kDash = QStringLiteral("—");
// The chart-series colour the CCAM part of the fees takes.
constexpr int kCcamSeries = 2;

// Lets the charts treat "no previous period" and "nothing in the previous period" alike, since
// neither gives anything to draw.
bool zeroOrAbsent(const std::optional<qint64>& value) { return !value || *value == 0; }
}  // namespace

QVariantList financeBlocks(const SectionContext& context) {
  const bridge::AnalyticsReport& report = context.report();
  const formatting::AppFormats& formats = context.formats();
  const bridge::FinanceSummary& finance = report.finance();
  // Tested before each figure that depends on the profile, so that a zero is not shown as if it
  // had been calculated.
  const bool priced = finance.profileSet();

  QVariantList blocks;
  // At most one notice appears. The missing profile comes first; the count of unpriced procedures
  // is mentioned only once a profile exists.
  if (!priced)
    blocks.append(SectionContext::notice(texts::profileNotice(), QStringLiteral("profile")));
  else if (finance.unpriced() > 0)
    blocks.append(SectionContext::notice(l10n::accountingUnpriced(finance.unpriced())));

  KpiCard fees{texts::fees(), priced ? formats.money(finance.fees().value()) : kDash,
               QStringLiteral("payments")};
  // Trend, tone and detail stay at their defaults without a profile, so no change or CCAM share
  // appears beside a dash.
  if (priced) {
    fees.trend = trend(finance.fees());
    fees.trendTone = toneOf(finance.fees().change());
    fees.detail = l10n::kpiRevenueDetail(formats.money(finance.ccamAmount().value()));
  }
  KpiCard net{texts::netFees(), priced ? formats.money(finance.netFees().value()) : kDash,
              QStringLiteral("account_balance_wallet")};
  if (priced) {
    net.trend = trend(finance.netFees());
    net.trendTone = toneOf(finance.netFees().change());
    net.detail = texts::afterRedevance();
  }
  // Shown without testing the profile, unlike the two cards before it.
  KpiCard received{texts::received(), formats.money(finance.received().value()),
                   QStringLiteral("savings"), trend(finance.received())};
  received.trendTone = toneOf(finance.received().change());
  received.detail = texts::forPeriodProcedures();
  KpiCard outstanding{texts::outstanding(),
                      priced ? formats.money(finance.outstanding().value()) : kDash,
                      QStringLiteral("hourglass_empty")};
  // The detail turns negative as soon as one procedure remains to be collected, and is neutral at
  // zero.
  if (priced) {
    outstanding.detail = l10n::kpiOutstandingDetail(finance.toCollect());
    outstanding.detailTone = finance.toCollect() > 0 ? TrendTone::negative : TrendTone::neutral;
  }
  // The link follows the count alone: without a profile the core counts
  // nothing to collect, so it simply does not show.
  if (finance.toCollect() > 0) {
    outstanding.link = texts::pendingPaymentRoute();
    outstanding.actionLabel = texts::seeOutstanding();
  }
  KpiCard overFees{texts::overFees(), formats.money(report.overFees().value()),
                   QStringLiteral("trending_up"), trend(report.overFees())};
  overFees.trendTone = toneOf(report.overFees().change());
  const bridge::AverageKpi& average = report.averageOverFee();
  KpiCard averageCard{texts::averageOverFee(),
                      average.value() ? formats.money(*average.value()) : kDash,
                      QStringLiteral("functions")};
  // Both averages are needed: a previous value alone would be set against a dash.
  if (average.value() && average.previous())
    averageCard.trend = l10n::comparedWith(formats.money(*average.previous()));
  blocks.append(context.kpiRow({fees, net, received, outstanding, overFees, averageCard}));

  // Gives "series:2", used for both the legend entry and the chart's own series so that their
  // colours match.
  const QString ccamColor = QStringLiteral("series:%1").arg(kCcamSeries);
  // Empty only when current fees, current over-fees and previous over-fees are all zero or absent.
  // If both current sums are 0 but the previous over-fees were 5000, the card is not empty.
  QVariantMap revenue =
      SectionContext::card(QStringLiteral("revenue"), texts::feesOverTime(), 260,
                           finance.fees().value() == 0 && report.overFees().value() == 0 &&
                               zeroOrAbsent(report.overFees().previous()));
  revenue.insert(
      QStringLiteral("legend"),
      QVariantList{SectionContext::legendItem(ccamColor, texts::ccamTariff()),
                   SectionContext::legendItem(QStringLiteral("primary"), texts::overFees())});
  revenue.insert(QStringLiteral("points"), context.seriesPoints());
  // Stays false even when the report has a comparison period; the over-fee chart below is the one
  // that takes the real flag.
  revenue.insert(QStringLiteral("comparison"), false);
  revenue.insert(QStringLiteral("ccamLabel"), texts::ccamTariff());
  revenue.insert(QStringLiteral("overFeeLabel"), texts::overFees());
  revenue.insert(QStringLiteral("ccamColor"), ccamColor);

  const bool compared = report.comparisonPeriod().has_value();
  // Unlike the fees chart, the test leaves out the fees, so a period with fees but no over-fees,
  // now or before, makes this card empty while the fees chart stays.
  QVariantMap overFeeChart = SectionContext::card(
      QStringLiteral("overFee"), texts::overFeesOverTime(), 260,
      report.overFees().value() == 0 && zeroOrAbsent(report.overFees().previous()));
  QVariantList legend{
      SectionContext::legendItem(QStringLiteral("primary"), texts::selectedPeriod())};
  if (compared)
    legend.append(
        SectionContext::legendItem(QStringLiteral("borderStrong"), texts::comparisonPeriod()));
  overFeeChart.insert(QStringLiteral("legend"), legend);
  overFeeChart.insert(QStringLiteral("points"), context.seriesPoints());
  overFeeChart.insert(QStringLiteral("comparison"), compared);
  // The time charts have a grid of their own, ahead of the breakdown cards.
  blocks.append(context.chartGrid({revenue, overFeeChart}));

  QVariantList cards;
  std::vector<Share> brackets;
  if (report.feeBrackets()) {
    for (const bridge::BracketShare& row : *report.feeBrackets()) {
      Share item;
      item.label = l10n::feeBracket(row.feeBracket());
      item.count = row.count();
      item.filter = feeBracketFilter(row.feeBracket());
      brackets.push_back(item);
    }
  }
  cards.append(context.columnsCard(texts::overFeeBrackets(), brackets));
  // The payment card is left out altogether without a profile, rather than shown empty.
  if (priced) {
    std::vector<Share> payments;
    if (finance.payments()) {
      for (const bridge::PaymentShare& row : *finance.payments()) {
        Share item;
        item.label = l10n::paymentStatus(row.paymentStatus());
        item.count = row.count();
        item.filter = paymentFilter(row.paymentStatus());
        // Unpaid gives danger and partial gives warning; whatever else the status holds falls to
        // success, so a new status would look settled until it gets a case here.
        item.color = row.paymentStatus() == bridge::PaymentStatus::unpaid ? QStringLiteral("danger")
                     : row.paymentStatus() == bridge::PaymentStatus::partial
                         ? QStringLiteral("warning")
                         : QStringLiteral("success");
        payments.push_back(item);
      }
    }
    // The colour list names the same three colours in the same order as the choice above; change
    // both together.
    cards.append(context.stackedCard(
        texts::paymentStates(), payments,
        {QStringLiteral("danger"), QStringLiteral("warning"), QStringLiteral("success")}));
  }
  cards.append(context.barsCard(texts::billedActs(),
                                categoryShares(bridge::FilterDimension::act, report.acts())));
  blocks.append(context.chartGrid(cards));
  return blocks;
}

}  // namespace tavrel::client::procedure_log::analytics
