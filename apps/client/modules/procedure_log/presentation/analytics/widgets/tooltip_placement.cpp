/*
 * Measures a tooltip's text, pads it into a box and places that box near an anchor inside the
 * chart. The functions chain: the text size feeds the box size, which feeds the placement.
 * Measuring uses `tooltipFont()`, so the text must be drawn in that font to fit.
 */
#include "client/modules/procedure_log/presentation/analytics/widgets/tooltip_placement.h"

#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "client/design_system/app_typography.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/chart_metrics.h"

namespace tavrel::client::procedure_log::analytics {

QSizeF tooltipSize(QSizeF text) {
  return QSizeF(std::min(text.width(), metrics::kTooltipMaxText) + 2 * metrics::kTooltipPadX,
                text.height() + 2 * metrics::kTooltipPadY);
}

QRectF placeTooltip(QSizeF tooltip, QPointF anchor, QSizeF chart) {
  // Never below 0, as clamp needs an upper bound no smaller than the lower; a tooltip wider than
  // the chart starts at 0.
  const double maxLeft = std::max(0.0, chart.width() - tooltip.width());
  const double left = std::clamp(anchor.x() - tooltip.width() / 2, 0.0, maxLeft);
  // An anchor at y 20 with a box 32 high gives -20, so the box moves below, to 28.
  double top = anchor.y() - metrics::kTooltipOffset - tooltip.height();
  if (top < 0) top = anchor.y() + metrics::kTooltipOffset;
  return QRectF(QPointF(left, top), tooltip);
}

QFont tooltipFont() {
  QFont font = design_system::AppTypography().caption().font();
  font.setPixelSize(12);
  font.setWeight(QFont::DemiBold);
  return font;
}

QSizeF tooltipTextSize(const QStringList& lines) {
  const QFontMetricsF metrics(tooltipFont());
  double width = 0;
  double height = 0;
  for (const QString& line : lines) {
    // Kept uncapped for the line count: a width of 250 widens the block to 120 only, but adds
    // three line heights.
    const double w = std::ceil(metrics.horizontalAdvance(line)) + 2;
    width = std::max(width, std::min(w, metrics::kTooltipMaxText));
    // A line wider than the limit wraps.
    height += metrics.height() * std::max(1.0, std::ceil(w / metrics::kTooltipMaxText));
  }
  return QSizeF(width, height);
}

}  // namespace tavrel::client::procedure_log::analytics
