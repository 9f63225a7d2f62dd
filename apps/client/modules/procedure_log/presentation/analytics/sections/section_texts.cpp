/*
 * Words the figures that the dashboard sections have in common: trends, differences of rates, and
 * shares with their percentage. rateDelta() yields a fraction that rateTrend() can word and
 * toneOf() can colour; an absent value passes through them as no text and a neutral tone.
 * categoryShares() turns report rows into shares whose filter, or lack of one, decides whether
 * they can be clicked.
 */
#include "client/modules/procedure_log/presentation/analytics/sections/section_texts.h"

#include <cmath>

#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/analytics/analytics_texts.h"
#include "client/modules/procedure_log/presentation/analytics/cross_filters.h"

namespace tavrel::client::procedure_log::analytics {

QString toneRole(TrendTone tone) {
  switch (tone) {
    case TrendTone::positive:
      return QStringLiteral("success");
    case TrendTone::negative:
      return QStringLiteral("danger");
    case TrendTone::neutral:
      break;
  }
  return QStringLiteral("textSecondary");
}

TrendTone toneOf(std::optional<double> delta, bool inverted) {
  // NaN has to be caught here: it compares false with everything, so below it would pass for a
  // fall.
  if (!delta || *delta == 0 || std::isnan(*delta)) return TrendTone::neutral;
  const bool rise = *delta > 0;
  // Inversion flips the outcome: a delta of 0.05 is positive, but with inverted set it is
  // negative.
  return rise != inverted ? TrendTone::positive : TrendTone::negative;
}

std::optional<QString> trend(const bridge::Kpi& kpi) {
  if (!kpi.change()) return std::nullopt;
  return l10n::kpiTrend(formatting::AppFormats().signedPercent(*kpi.change()));
}

std::optional<QString> rateTrend(std::optional<double> delta) {
  // Infinity and NaN are turned away before the cast, since converting them to an integer is
  // undefined.
  if (!delta || !std::isfinite(*delta)) return std::nullopt;
  // std::round rounds halves away from zero: 2.5 points read 3.
  const auto points = static_cast<qint64>(std::round(*delta * 100));
  // Signed like every rate change: "+" from 1 point, U+2212 below 0.
  QString value = formatting::AppFormats().count(points < 0 ? -points : points);
  if (points >= 1) value.prepend(u'+');
  // The value holds the absolute count, so the sign is added by hand: -0.03 gives -3 points and
  // reads as 3 with a minus in front. A delta of -0.004 rounds to 0 and gets no sign.
  if (points < 0) value.prepend(QChar(0x2212));
  return l10n::kpiTrendPoints(points, value);
}

std::optional<double> rateDelta(std::optional<double> rate, std::optional<double> comparison) {
  if (!rate || !comparison) return std::nullopt;
  return *rate - *comparison;
}

QString share(qint64 count, qint64 total) {
  // Avoids dividing by zero. Otherwise 3 of 12 is passed on as 0.25.
  if (total == 0) return QString::number(count);
  return l10n::chartShare(count, formatting::AppFormats().percent(double(count) / double(total)));
}

QString describe(const Share& item, qint64 total) {
  return item.countOnly ? QString::number(item.count) : share(item.count, total);
}

std::vector<Share> categoryShares(bridge::FilterDimension dimension,
                                  const bridge::List<bridge::CategoryShare>& rows) {
  std::vector<Share> shares;
  if (!rows) return shares;
  for (const bridge::CategoryShare& row : *rows) {
    Share item;
    item.count = row.count();
    switch (row.kind()) {
      // No filter is set for this row, which is what makes it unclickable later.
      case bridge::CategoryKind::others:
        item.label = texts::others();
        item.muted = true;
        break;
      case bridge::CategoryKind::unspecified:
        item.label = texts::notRecorded();
        item.muted = true;
        item.filter = idFilter(dimension, std::nullopt, std::nullopt);
        break;
      case bridge::CategoryKind::value:
        item.label = row.label().value_or(QString());
        item.filter = idFilter(dimension, row.id(), row.label());
        break;
    }
    shares.push_back(std::move(item));
  }
  return shares;
}

}  // namespace tavrel::client::procedure_log::analytics
