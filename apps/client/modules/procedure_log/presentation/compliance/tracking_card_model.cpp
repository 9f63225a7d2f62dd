/*
 * Turns one tracking window into the map of ready texts, fractions and tones that the tracking
 * card shows. trackingCardOf takes the counts from the window's indicators and the limits from its
 * optional position, and builds both gauges through rateGauge, nesting each as a map of its own.
 * Without a position the card still gives its rates, but with empty captions, no position text and
 * neutral gauges. Nothing is kept between calls.
 */
#include "client/modules/procedure_log/presentation/compliance/tracking_card_model.h"

#include <algorithm>

#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/compliance/obligation_labels.h"

namespace tavrel::client::compliance {
namespace {

// Rates are in basis points, so 10000 is 100 %. A double keeps the division below from truncating
// to whole numbers.
constexpr double kFullRate = 10000.0;
constexpr auto kNoRate = u"—";

QVariantMap toMap(const RateGauge& gauge) {
  return {{QStringLiteral("rateText"), gauge.rateText},
          {QStringLiteral("fraction"), gauge.fraction},
          {QStringLiteral("caption"), gauge.caption},
          {QStringLiteral("tone"), gauge.tone}};
}

QString toneOf(bridge::RespectLevel level) {
  switch (level) {
    case bridge::RespectLevel::respected:
      return QStringLiteral("success");
    case bridge::RespectLevel::gap:
      return QStringLiteral("warning");
    // Both levels leave the switch for the "danger" below. With no default case, compilers can
    // warn when a new level is not handled.
    case bridge::RespectLevel::beyond:
    case bridge::RespectLevel::termination:
      break;
  }
  return QStringLiteral("danger");
}

}  // namespace

// A positive gap means the engagement is missed by that much; the gap is ignored when hasPosition
// is false.
RateGauge rateGauge(const std::optional<qint64>& rate, const QString& caption, bool hasPosition,
                    qint64 gap) {
  RateGauge gauge;
  // A missing rate shows a dash and a rate of zero shows as a formatted rate, though both give an
  // empty bar.
  gauge.rateText = rate ? formatting::AppFormats().basisPoints(*rate) : QString::fromUtf16(kNoRate);
  // 3500 gives 0.35. The clamp keeps the bar within its track: 12000 gives 1.0, while the text
  // still shows the full rate.
  gauge.fraction = rate ? std::clamp(static_cast<double>(*rate) / kFullRate, 0.0, 1.0) : 0.0;
  gauge.caption = caption;
  if (!hasPosition) {
    gauge.tone = QStringLiteral("primary");
  } else {
    // A gap of exactly 0 is still a success. A gauge goes no further than "warning"; "danger"
    // comes only from toneOf, for the position as a whole.
    gauge.tone = gap > 0 ? QStringLiteral("warning") : QStringLiteral("success");
  }
  return gauge;
}

QVariantMap trackingCardOf(const bridge::TrackingReport& report,
                           const bridge::TrackingWindow& window, bridge::PracticeOption option) {
  const formatting::AppFormats formats;
  const bridge::TrackingIndicators& counts = window.indicators();
  const auto& position = window.position();
  QVariantMap card;
  card.insert(QStringLiteral("range"), l10n::complianceTrackingRange(formats.date(window.start()),
                                                                     formats.date(window.end())));
  // False when the window holds no procedures.
  card.insert(QStringLiteral("counted"), counts.procedures() > 0);
  const QString maxCaption =
      position ? l10n::complianceRateEngagementMax(formats.basisPoints(position->maxOverFeeRate()))
               : QString();
  const QString minCaption =
      position
          ? l10n::complianceRateEngagementMin(formats.basisPoints(position->minOpposableRate()))
          : QString();
  // Caption, flag and gap all come from the same position; the 0 passed without one is never read.
  card.insert(QStringLiteral("overFee"),
              toMap(rateGauge(counts.overFeeRate(), maxCaption, position.has_value(),
                              position ? position->overFeeGap() : 0)));
  card.insert(QStringLiteral("opposable"),
              toMap(rateGauge(counts.opposableRate(), minCaption, position.has_value(),
                              position ? position->opposableGap() : 0)));
  card.insert(QStringLiteral("frequency"),
              l10n::complianceTrackingFrequency(counts.overFeeCount(), counts.procedures()));
  // Text and tone are both empty without a position, so the two keys are present in either case.
  card.insert(QStringLiteral("positionText"),
              position ? trackingRespect(*position, option) : QString());
  card.insert(QStringLiteral("positionTone"), position ? toneOf(position->respect()) : QString());
  card.insert(QStringLiteral("aboveReference"),
              counts.aboveReference() > 0
                  ? l10n::complianceTrackingAboveReference(
                        counts.aboveReference(), formats.basisPoints(report.referenceRate()))
                  : QString());
  // Widening the first count makes the addition 64-bit, so two large counts cannot overflow an
  // int. One count above zero is enough for the line, which then gets both: 3 incomplete and 0
  // unpriced still gives a text.
  card.insert(QStringLiteral("excluded"),
              qint64{counts.incomplete()} + counts.unpriced() > 0
                  ? l10n::complianceTrackingExcluded(counts.incomplete(), counts.unpriced())
                  : QString());
  return card;
}

}  // namespace tavrel::client::compliance
