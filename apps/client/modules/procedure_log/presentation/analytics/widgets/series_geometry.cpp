/*
 * Turns point indices and values into pixel positions inside a plot rectangle, and turns a touch's
 * x back into an index. Lines reach from edge to edge of the plot, while bars stand centred in
 * equal slots, so each layout has its own forward and inverse function. Heights all come from
 * valueY with the caller's step, which keeps lines and bars on one scale. Nothing is stored
 * between calls, so callers must pass the same plot and count when drawing and when resolving a
 * touch.
 */
#include "client/modules/procedure_log/presentation/analytics/widgets/series_geometry.h"

#include <algorithm>
#include <cmath>

#include "client/modules/procedure_log/presentation/analytics/widgets/axis_scale.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/chart_metrics.h"

namespace tavrel::client::procedure_log::analytics {

// With the plot's left at 40, a width of 300 and 4 points, the spacing is 100 and index 2 stands
// at 240. One point would divide by zero, hence the early return.
double lineX(const QRectF& plot, int index, int count) {
  if (count <= 1) return plot.left() + plot.width() / 2;
  return plot.left() + index * plot.width() / (count - 1);
}

std::vector<QPointF> linePoints(const QRectF& plot, const std::vector<double>& values,
                                double step) {
  std::vector<QPointF> points;
  points.reserve(values.size());
  const int count = static_cast<int>(values.size());
  for (int i = 0; i < count; ++i)
    points.emplace_back(lineX(plot, i, count), valueY(plot, values[i], step));
  return points;
}

// An x beyond either end gives the end point, unlike slotIndex, which gives -1.
int nearestLineIndex(const QRectF& plot, double x, int count) {
  if (count <= 0) return -1;
  if (count == 1) return 0;
  const double spacing = plot.width() / (count - 1);
  if (spacing <= 0) return 0;
  const long index = std::lround((x - plot.left()) / spacing);
  return static_cast<int>(std::clamp<long>(index, 0, count - 1));
}

double barWidth(BarChartKind kind, int count, bool paired) {
  const double divisor = paired ? metrics::kPairedBarDivisor : metrics::kSingleBarDivisor;
  const double width = metrics::kBarBudget / std::max(count, 1) / divisor;
  const double limit =
      kind == BarChartKind::revenue ? metrics::kMaxRevenueBarWidth : metrics::kMaxOverFeeBarWidth;
  return std::clamp(width, metrics::kMinBarWidth, limit);
}

double slotCentre(const QRectF& plot, int index, int count) {
  const double slot = plot.width() / std::max(count, 1);
  return plot.left() + (index + 0.5) * slot;
}

int slotIndex(const QRectF& plot, double x, int count) {
  if (count <= 0 || plot.width() <= 0 || x < plot.left() || x > plot.right()) return -1;
  const double slot = plot.width() / count;
  // At x equal to the right edge the quotient is count itself, so 3 slots would give 3; the
  // minimum brings it back to 2.
  return std::min(count - 1, static_cast<int>((x - plot.left()) / slot));
}

namespace {
QRectF bar(const QRectF& plot, double left, double width, double from, double to, double step) {
  const double top = valueY(plot, to, step);
  const double bottom = valueY(plot, from, step);
  // A value that falls below its base gives an empty bar instead of a negative height.
  return QRectF(left, top, width, std::max(0.0, bottom - top));
}
}  // namespace

std::vector<QRectF> groupedBars(const QRectF& plot, int index, int count, double value,
                                const double* comparison, double step) {
  const bool paired = comparison != nullptr;
  const double width = barWidth(BarChartKind::overFee, count, paired);
  const double centre = slotCentre(plot, index, count);
  if (!paired) return {bar(plot, centre - width / 2, width, 0, value, step)};
  // Half the gap lies on each side of the centre: with centre 100, width 10 and gap 2, the bars
  // span 89 to 99 and 101 to 111.
  const double left = centre - metrics::kPairedBarGap / 2 - width;
  return {bar(plot, left, width, 0, value, step),
          bar(plot, centre + metrics::kPairedBarGap / 2, width, 0, *comparison, step)};
}

std::vector<QRectF> stackedBars(const QRectF& plot, int index, int count, double ccam,
                                double overFee, double step) {
  const double width = barWidth(BarChartKind::revenue, count, false);
  const double left = slotCentre(plot, index, count) - width / 2;
  return {bar(plot, left, width, 0, ccam, step),
          bar(plot, left, width, ccam, ccam + overFee, step)};
}

}  // namespace tavrel::client::procedure_log::analytics
