#include "tooltip_placement.h"

#include <algorithm>

#include "chart_metrics.h"

namespace tavrel::client::procedure_log::analytics {

QSizeF tooltipSize(QSizeF text) {
  return QSizeF(std::min(text.width(), metrics::kTooltipMaxText) + 2 * metrics::kTooltipPadX,
                text.height() + 2 * metrics::kTooltipPadY);
}

QRectF placeTooltip(QSizeF tooltip, QPointF anchor, QSizeF chart) {
  const double maxLeft = std::max(0.0, chart.width() - tooltip.width());
  const double left = std::clamp(anchor.x() - tooltip.width() / 2, 0.0, maxLeft);
  double top = anchor.y() - metrics::kTooltipOffset - tooltip.height();
  if (top < 0) top = anchor.y() + metrics::kTooltipOffset;
  return QRectF(QPointF(left, top), tooltip);
}

}  // namespace tavrel::client::procedure_log::analytics
