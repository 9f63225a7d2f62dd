/*
 * Chooses the round step of a vertical axis and maps values and points onto the plot. The step
 * from niceStep() has to be the one passed to both axisTicks() and valueY(), or the grid lines and
 * the data would disagree.
 */
#include "client/modules/procedure_log/presentation/analytics/widgets/axis_scale.h"

#include <algorithm>
#include <cmath>

#include "client/modules/procedure_log/presentation/analytics/widgets/chart_metrics.h"

namespace tavrel::client::procedure_log::analytics {

namespace {
constexpr double kTolerance = 1e-9;

bool atMost(double n, double bound) { return n <= bound * (1 + kTolerance); }
}  // namespace

double niceStep(double max, bool integer) {
  // A max that is zero, negative or not finite would break the logarithm below, so it falls back
  // to 1.
  const double raw = max > 0 && std::isfinite(max) ? max / metrics::kAxisIntervals : 1;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double n = raw / magnitude;
  double nice = 10;
  // For a max of 10, raw is 2.5 and the step 2.5; as an integer it becomes 3, so the axis ends at
  // 12.
  for (const double bound : {1.0, 2.0, 2.5, 5.0}) {
    if (atMost(n, bound)) {
      nice = bound;
      break;
    }
  }
  double step = nice * magnitude;
  if (integer) step = std::max(1.0, std::ceil(step * (1 - kTolerance)));
  return step;
}

std::vector<double> axisTicks(double step) {
  std::vector<double> ticks;
  for (int i = 0; i <= metrics::kAxisIntervals; ++i) ticks.push_back(step * i);
  return ticks;
}

std::vector<int> labelIndices(int count) {
  std::vector<int> indices;
  if (count <= 0) return indices;
  // Rounds the division up: 17 points give every third index, 0 to 15, so six labels.
  const int k = std::max(1, (count + metrics::kMaxBottomLabels - 1) / metrics::kMaxBottomLabels);
  for (int i = 0; i < count; i += k) indices.push_back(i);
  return indices;
}

bool showsDots(int count) { return count <= metrics::kMaxDottedPoints; }

QRectF plotRect(QSizeF size) {
  return QRectF(metrics::kLeftAxis, 0, std::max(0.0, size.width() - metrics::kLeftAxis),
                std::max(0.0, size.height() - metrics::kBottomAxis));
}

double valueY(const QRectF& plot, double value, double step) {
  const double top = step * metrics::kAxisIntervals;
  const double share = top > 0 ? std::clamp(value / top, 0.0, 1.0) : 0;
  return plot.bottom() - share * plot.height();
}

}  // namespace tavrel::client::procedure_log::analytics
