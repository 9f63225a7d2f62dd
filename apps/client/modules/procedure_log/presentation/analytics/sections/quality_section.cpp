/*
 * Builds the quality section: three figures on complications, procedures to check and estimates,
 * then a grid of five breakdowns. Rates can be absent, in which case the card shows a dash and its
 * detail depends on the denominator. For each breakdown, report rows become shares that go to a
 * card builder, some with a total worked out during the loop. Only outcome and satisfaction rows
 * are given a cross filter here.
 */
#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/analytics/analytics_texts.h"
#include "client/modules/procedure_log/presentation/analytics/sections/section_blocks.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::procedure_log::analytics {

namespace {
const QString kDash = QStringLiteral("—");
// The chart-series colours of the three beneficiary kinds.
const QStringList kCoverageColors{QStringLiteral("series:1"), QStringLiteral("series:3"),
                                  QStringLiteral("series:4")};
// The number of entries in the satisfaction palette. Index 5 is used for unrecorded answers, so
// levels must stay within 0 to 4 to keep colours of their own.
constexpr int kSatisfactionColors = 6;
}  // namespace

QVariantList qualityBlocks(const SectionContext& context) {
  const bridge::AnalyticsReport& report = context.report();
  const formatting::AppFormats& formats = context.formats();
  const bridge::QualitySummary& quality = report.quality();

  const bridge::RateKpi& complications = quality.complications();
  const auto complicationDelta = rateDelta(complications.rate(), complications.previousRate());
  KpiCard complicationCard{texts::complications(),
                           complications.rate() ? formats.percent(*complications.rate()) : kDash,
                           QStringLiteral("healing"), rateTrend(complicationDelta)};
  // The extra `true` is passed for complications and for procedures to check, two figures where a
  // rise is bad news; the estimate card leaves it out.
  complicationCard.trendTone = toneOf(complicationDelta, true);
  complicationCard.detail =
      complications.denominator() > 0
          ? l10n::kpiComplicationsDetail(complications.numerator(), complications.denominator())
          : texts::noOutcomeRecorded();
  // One complication is enough to turn the detail negative, whatever the rate.
  complicationCard.detailTone =
      complications.numerator() >= 1 ? TrendTone::negative : TrendTone::neutral;

  const bridge::Kpi& toCheck = quality.toCheck();
  KpiCard toCheckCard{texts::toCheck(), formats.count(toCheck.value()), QStringLiteral("rule"),
                      trend(toCheck)};
  toCheckCard.trendTone = toneOf(toCheck.change(), true);
  // Text and tone test the same count, so the two cannot disagree.
  toCheckCard.detail = toCheck.value() > 0 ? texts::overFeesToCheck() : texts::nothingToCheck();
  toCheckCard.detailTone = toCheck.value() > 0 ? TrendTone::negative : TrendTone::neutral;

  const bridge::RateKpi& estimates = quality.estimates();
  const auto estimateDelta = rateDelta(estimates.rate(), estimates.previousRate());
  KpiCard estimateCard{texts::estimates(),
                       estimates.rate() ? formats.percent(*estimates.rate()) : kDash,
                       QStringLiteral("request_quote"), rateTrend(estimateDelta)};
  estimateCard.trendTone = toneOf(estimateDelta);
  estimateCard.detail =
      estimates.denominator() > 0
          ? l10n::kpiEstimatesDetail(estimates.numerator(), estimates.denominator())
          : texts::noEstimateDue();
  // Negative while an estimate is missing: 7 of 10 is negative and 10 of 10 is neutral. With none
  // due, 0 of 0 is neutral as well and matches the "none due" text.
  estimateCard.detailTone =
      estimates.numerator() < estimates.denominator() ? TrendTone::negative : TrendTone::neutral;

  QVariantList blocks;
  blocks.append(context.kpiRow({complicationCard, toCheckCard, estimateCard}));

  QVariantList cards;
  {
    std::vector<Share> outcomes;
    // Sums only the rows that have an outcome. With 40 uneventful, 5 complicated and 15
    // unrecorded, the total handed to `over` is 45, not 60.
    qint64 recorded = 0;
    if (report.outcomes()) {
      for (const bridge::OutcomeShare& row : *report.outcomes()) {
        Share item;
        item.label = row.outcome() ? l10n::postOpOutcome(*row.outcome()) : texts::notRecorded();
        item.count = row.count();
        item.filter = outcomeFilter(row.outcome());
        // One test sets both flags, so an unrecorded row is muted and marked count-only together;
        // it is also the row kept out of `recorded`.
        item.muted = item.countOnly = !row.outcome();
        // The colours follow the value: success, danger, then unrecorded.
        item.color = !row.outcome() ? QStringLiteral("borderStrong")
                     : *row.outcome() == bridge::PostOpOutcome::complications
                         ? QStringLiteral("danger")
                         : QStringLiteral("success");
        if (row.outcome()) recorded += row.count();
        outcomes.push_back(item);
      }
    }
    // The palette must keep the colours chosen per row above, in the order success, danger,
    // unrecorded.
    cards.append(context.stackedCard(
        texts::outcomes(), outcomes,
        {QStringLiteral("success"), QStringLiteral("danger"), QStringLiteral("borderStrong")},
        over(recorded)));
  }
  {
    std::vector<Share> levels;
    qint64 recorded = 0;
    QStringList colors;
    // Fills the palette with "satisfaction:0" to "satisfaction:5", the same names the rows build
    // from their level below.
    for (int i = 0; i < kSatisfactionColors; ++i)
      colors.append(QStringLiteral("satisfaction:%1").arg(i));
    if (report.satisfactions()) {
      for (const bridge::SatisfactionShare& row : *report.satisfactions()) {
        Share item;
        item.label = l10n::satisfaction(row.satisfaction());
        item.count = row.count();
        item.filter = satisfactionFilter(row.satisfaction());
        item.muted = item.countOnly = !row.satisfaction();
        // The scale's colours by level, the last one for unrecorded.
        item.color = QStringLiteral("satisfaction:%1")
                         .arg(row.satisfaction() ? static_cast<int>(*row.satisfaction())
                                                 : kSatisfactionColors - 1);
        // Unrecorded answers are left out of the total, as in the outcome card.
        if (row.satisfaction()) recorded += row.count();
        levels.push_back(item);
      }
    }
    cards.append(context.stackedCard(texts::satisfactions(), levels, colors, over(recorded)));
  }
  {
    std::vector<Share> alerts;
    if (quality.alerts()) {
      for (const bridge::AlertShare& row : *quality.alerts()) {
        Share item;
        item.label = l10n::alertRule(row.rule());
        item.count = row.count();
        // Any severity other than danger is drawn as a warning.
        item.color = row.severity() == bridge::ComplianceSeverity::danger
                         ? QStringLiteral("danger")
                         : QStringLiteral("warning");
        alerts.push_back(item);
      }
    }
    cards.append(
        context.barsCard(texts::checkPoints(), alerts, emptyAs(texts::noCheckPoint(), 220)));
  }
  {
    std::vector<Share> reasons;
    // Unlike `recorded` above, this total includes the rows without a reason: 12 with a reason and
    // 3 without give 15. Those rows stay part of the whole and are only muted.
    qint64 all = 0;
    if (quality.reasons()) {
      for (const bridge::ReasonShare& row : *quality.reasons()) {
        Share item;
        item.label = row.reason() ? l10n::overFeeReason(*row.reason()) : texts::notRecorded();
        item.muted = !row.reason();
        item.count = row.count();
        all += row.count();
        reasons.push_back(item);
      }
    }
    // The total goes with its own empty text, so that a period without over-fees is described as
    // such.
    cards.append(context.doughnutCard(texts::overFeeReasons(), reasons,
                                      over(all, texts::noOverFeeRecorded())));
  }
  {
    std::vector<Share> coverage;
    if (quality.beneficiaries()) {
      for (const bridge::BeneficiaryShare& row : *quality.beneficiaries()) {
        Share item;
        item.label = l10n::beneficiary(row.beneficiary());
        item.count = row.count();
        // The remainder keeps the index inside the list: with three colours, a beneficiary value
        // of 3 would wrap to the first one. A fourth kind would therefore share a colour instead
        // of reading past the end.
        item.color = kCoverageColors[static_cast<int>(row.beneficiary()) % kCoverageColors.size()];
        coverage.push_back(item);
      }
    }
    cards.append(context.stackedCard(texts::coverage(), coverage, kCoverageColors));
  }
  // The cards go in as appended: outcomes, satisfaction, check points, reasons, coverage.
  blocks.append(context.chartGrid(cards));
  return blocks;
}

}  // namespace tavrel::client::procedure_log::analytics
