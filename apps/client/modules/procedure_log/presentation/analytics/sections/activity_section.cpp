/*
 * Builds the activity section as a list of variant blocks: a row of four figures, the chart of
 * procedures over time, then a grid of breakdown cards. Each part reads the same report and
 * formats its values through the context. Breakdown rows carry a cross filter, so that a click can
 * narrow the dashboard. The single-value filter factories at the top also serve the finance and
 * quality sections.
 */
#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/analytics/analytics_texts.h"
#include "client/modules/procedure_log/presentation/analytics/cross_filter_values.h"
#include "client/modules/procedure_log/presentation/analytics/sections/section_blocks.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/chart_rows.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::procedure_log::analytics {

namespace {
using std::nullopt;
}  // namespace

// An empty `sex` leaves a filter with only its dimension set, which stands for patients whose sex
// is not recorded. The factories below place their value by position in the same way, so a change
// in the constructor's argument order must be carried through each of them.
bridge::CrossFilter sexFilter(std::optional<bridge::Sex> sex) {
  return bridge::CrossFilter(bridge::FilterDimension::sex, nullopt, nullopt, nullopt, nullopt,
                             nullopt, sex, nullopt, nullopt);
}
bridge::CrossFilter ageBandFilter(std::optional<bridge::AgeBand> band) {
  return bridge::CrossFilter(bridge::FilterDimension::ageBand, nullopt, nullopt, nullopt, nullopt,
                             nullopt, nullopt, band, nullopt);
}
bridge::CrossFilter outcomeFilter(std::optional<bridge::PostOpOutcome> outcome) {
  return bridge::CrossFilter(bridge::FilterDimension::outcome, nullopt, nullopt, nullopt, outcome,
                             nullopt, nullopt, nullopt, nullopt);
}
bridge::CrossFilter satisfactionFilter(std::optional<bridge::Satisfaction> satisfaction) {
  return bridge::CrossFilter(bridge::FilterDimension::satisfaction, nullopt, nullopt, satisfaction,
                             nullopt, nullopt, nullopt, nullopt, nullopt);
}
// Takes a plain value, unlike its neighbours: bracket rows have no unrecorded case.
bridge::CrossFilter feeBracketFilter(bridge::FeeBracket bracket) {
  return bridge::CrossFilter(bridge::FilterDimension::feeBracket, nullopt, nullopt, nullopt,
                             nullopt, bracket, nullopt, nullopt, nullopt);
}
bridge::CrossFilter paymentFilter(bridge::PaymentStatus status) {
  return bridge::CrossFilter(bridge::FilterDimension::payment, nullopt, nullopt, nullopt, nullopt,
                             nullopt, nullopt, nullopt, status);
}

QVariantList activityBlocks(const SectionContext& context) {
  const bridge::AnalyticsReport& report = context.report();
  const formatting::AppFormats& formats = context.formats();
  // Decides the comparison legend and flag, and whether an empty current period still deserves a
  // chart.
  const bool compared = report.comparisonPeriod().has_value();

  KpiCard procedures{texts::procedures(), formats.count(report.procedures().value()),
                     QStringLiteral("event_note"), trend(report.procedures())};
  procedures.trendTone = toneOf(report.procedures().change());

  // The total theatre time is a plain number and cannot say "unknown", so the optional average
  // tells whether there is a duration to show. Without it the card shows a dash instead of a zero
  // that would look measured.
  const auto& average = report.averageDuration();
  KpiCard theatre{
      texts::theatreTime(),
      average.value() ? formats.duration(report.theatreTime().value()) : QStringLiteral("—"),
      QStringLiteral("timer"), trend(report.theatreTime())};
  theatre.trendTone = toneOf(report.theatreTime().change());
  theatre.detail = average.value()
                       ? l10n::kpiAverageDurationDetail(formats.duration(*average.value()))
                       : texts::noDuration();

  const bridge::FollowUpKpi& followUp = report.followUp();
  const auto followDelta = rateDelta(followUp.rate(), followUp.previousRate());
  KpiCard follow{texts::followUp(),
                 followUp.rate() ? formats.percent(*followUp.rate()) : QStringLiteral("—"),
                 QStringLiteral("fact_check"), rateTrend(followDelta)};
  follow.trendTone = toneOf(followDelta);
  // Tests the number due, not the number missing: with 8 due and 0 missing the card still reports
  // on follow-ups, and only 0 due gives the "none eligible" text.
  follow.detail =
      followUp.due() > 0 ? l10n::kpiFollowUpMissing(followUp.missing()) : texts::noEligible();
  follow.detailTone = followUp.missing() > 0 ? TrendTone::negative : TrendTone::neutral;
  // Link and label are set together, so the card offers no action when there would be nothing to
  // list.
  if (followUp.missing() > 0) {
    follow.link = texts::missingFollowUpRoute();
    follow.actionLabel = texts::seeMissingFollowUps();
  }

  // This card gets no trend; the previous average goes into the detail line instead, and only when
  // a current average exists to compare it with.
  const bridge::AverageKpi& age = report.patients().averageAge();
  KpiCard ageCard{texts::averageAge(),
                  age.value() ? l10n::kpiAgeValue(*age.value()) : QStringLiteral("—"),
                  QStringLiteral("cake")};
  if (!age.value())
    ageCard.detail = texts::noBirthDate();
  else if (age.previous())
    ageCard.detail = l10n::comparedWith(l10n::kpiAgeValue(*age.previous()));

  QVariantList blocks;
  blocks.append(context.kpiRow({procedures, theatre, follow, ageCard}));

  // With no procedures the card counts as empty only if no comparison is on. With 0 now and a
  // comparison period, the chart stays so that the earlier curve can be seen.
  QVariantMap volume = SectionContext::card(QStringLiteral("volume"), texts::proceduresOverTime(),
                                            260, report.procedures().value() == 0 && !compared);
  QVariantList legend{
      SectionContext::legendItem(QStringLiteral("primary"), texts::selectedPeriod())};
  if (compared)
    legend.append(
        SectionContext::legendItem(QStringLiteral("textMuted"), texts::comparisonPeriod(), true));
  volume.insert(QStringLiteral("legend"), legend);
  volume.insert(QStringLiteral("points"), context.seriesPoints());
  volume.insert(QStringLiteral("comparison"), compared);
  blocks.append(SectionContext::chart(volume));

  QVariantList cards;
  cards.append(context.barsCard(
      texts::frequentSurgeries(),
      categoryShares(bridge::FilterDimension::surgeryType, report.surgeryTypes())));
  {
    // The absent list is tested before it is read; an absent list and an empty one both lead to
    // the same empty text.
    QVariantMap durations = SectionContext::card(
        QStringLiteral("bars"), texts::durationBySurgery(), 0,
        !report.durations() || report.durations()->empty(), texts::noDurationInPeriod());
    QVariantList items;
    if (report.durations()) {
      for (const bridge::DurationShare& row : *report.durations()) {
        // Same dimension as the frequent surgeries card, so choosing a surgery in either card sets
        // the same filter.
        const auto filter = idFilter(bridge::FilterDimension::surgeryType, row.id(), row.label());
        ShareItem item;
        item.label = row.label();
        // Here `count` holds the mean minutes, not a number of procedures. Three procedures
        // averaging 95 minutes give 95, and the 3 appears only in the description.
        item.count = row.averageMinutes();
        item.valueText = formats.duration(row.averageMinutes());
        item.selectable = true;
        item.selected = context.isFiltered(filter);
        item.description =
            l10n::chartDurationShare(formats.duration(row.averageMinutes()), row.count());
        item.filter = filterToVariant(filter);
        items.append(QVariant::fromValue(item));
      }
    }
    durations.insert(QStringLiteral("items"), items);
    durations.insert(QStringLiteral("labelWidth"), 170);
    durations.insert(QStringLiteral("valueWidth"), 64);
    cards.append(durations);
  }
  cards.append(
      context.barsCard(texts::frequentPathologies(),
                       categoryShares(bridge::FilterDimension::pathology, report.pathologies())));
  cards.append(context.barsCard(texts::frequentTags(),
                                categoryShares(bridge::FilterDimension::tag, report.tags())));
  cards.append(context.doughnutCard(
      texts::laboratories(),
      categoryShares(bridge::FilterDimension::laboratory, report.laboratories()), withHint()));

  std::vector<Share> sexes;
  if (report.patients().sexes()) {
    for (const bridge::SexShare& row : *report.patients().sexes()) {
      Share item;
      // A row without a sex gets the "not recorded" label and is muted, yet keeps a filter so that
      // it can be selected too.
      item.label = row.sex() ? l10n::sex(*row.sex()) : texts::notRecorded();
      item.muted = !row.sex();
      item.count = row.count();
      item.filter = sexFilter(row.sex());
      sexes.push_back(item);
    }
  }
  cards.append(context.doughnutCard(texts::patientSex(), sexes));

  std::vector<Share> ages;
  if (report.patients().ageBands()) {
    for (const bridge::AgeBandShare& row : *report.patients().ageBands()) {
      Share item;
      // l10n::ageBand is given the optional itself, so the unrecorded band needs no separate label
      // choice here, unlike sex above.
      item.label = l10n::ageBand(row.ageBand());
      item.muted = !row.ageBand();
      item.count = row.count();
      item.filter = ageBandFilter(row.ageBand());
      ages.push_back(item);
    }
  }
  cards.append(context.columnsCard(texts::patientAge(), ages));
  // The grid receives the cards in the order they were appended, so moving an append moves its
  // card.
  blocks.append(context.chartGrid(cards));
  return blocks;
}

}  // namespace tavrel::client::procedure_log::analytics
