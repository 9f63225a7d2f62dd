/*
 * Turns a size and a list of values into the rectangles, angles and lengths of the doughnut,
 * column, stacked and ranked charts, and maps a point back to the index of the piece under it. A
 * layout function runs first and its result is what the matching hit function reads, so a hit
 * agrees with the layout it is given. Doughnut sections and stacked segments skip counts of zero
 * or less and carry the caller's index; columns and ranked bars keep one entry per value, so there
 * the position itself is the index. Nothing is kept between calls.
 */
#include "client/modules/procedure_log/presentation/analytics/widgets/share_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/modules/procedure_log/presentation/analytics/widgets/chart_metrics.h"

namespace tavrel::client::procedure_log::analytics {

namespace {
// Starts at 0, so an empty or all-negative list gives 0; callers raise the result to at least 1
// before dividing by it.
double largest(const std::vector<double>& values) {
  double max = 0;
  for (const double value : values) max = std::max(max, value);
  return max;
}
// Negative counts add nothing, which matches the layouts that skip them: the shares of the pieces
// kept add up to the whole.
double total(const std::vector<double>& values) {
  double sum = 0;
  for (const double value : values) sum += std::max(0.0, value);
  return sum;
}
}  // namespace

DoughnutGeometry doughnutGeometry(QSizeF size, const std::vector<double>& counts,
                                  const std::vector<bool>& selected) {
  DoughnutGeometry geometry;
  geometry.side = std::max(
      0.0, std::min(metrics::kDoughnutWidthShare * size.width(), metrics::kDoughnutMaxSide));
  const double d = geometry.side;
  geometry.centre = QPointF(d / 2, size.height() / 2);
  geometry.hole = metrics::kDoughnutHole * d;
  const double sum = total(counts);
  // Without a positive count there is nothing to divide by. The side, centre and hole are already
  // set, so the legend still has its place and every hit test gives -1.
  if (sum <= 0) return geometry;
  int visible = 0;
  for (const double count : counts) visible += count > 0 ? 1 : 0;
  double start = 0;
  for (int i = 0; i < static_cast<int>(counts.size()); ++i) {
    if (counts[i] <= 0) continue;
    // `selected` may be shorter than `counts`; items past its end count as not selected.
    const bool isSelected = i < static_cast<int>(selected.size()) && selected[i];
    DoughnutSection section;
    section.index = i;
    section.start = start;
    // Counts 1 and 3 give sweeps of 90 and 270 degrees, the second starting at 90.
    section.sweep = 360 * counts[i] / sum;
    section.inner = geometry.hole;
    section.outer =
        geometry.hole + (isSelected ? metrics::kDoughnutSelectedRing : metrics::kDoughnutRing) * d;
    // Half the spacing divided by the mid radius is an angle in radians, then turned into degrees:
    // 1 px at a radius of 57.3 px is about 1 degree. The cap at half the sweep keeps
    // `drawnSweep()` from going negative on a thin section.
    const double mid = (section.inner + section.outer) / 2;
    // A lone section closes the ring: there is no neighbour to keep apart.
    if (visible > 1 && mid > 0)
      section.gap =
          std::min(section.sweep / 2, metrics::kDoughnutGap / 2 / mid * 180 / std::numbers::pi);
    geometry.sections.push_back(section);
    // Advances by the full share, not the drawn one, so the gaps do not shift later sections.
    start += section.sweep;
  }
  return geometry;
}

int doughnutHit(const DoughnutGeometry& geometry, QPointF point) {
  const double dx = point.x() - geometry.centre.x();
  const double dy = point.y() - geometry.centre.y();
  const double radius = std::hypot(dx, dy);
  // Swapping the arguments and negating dy, as y grows downwards, puts 0 at the top and turns
  // clockwise. A point straight to the right gives 90; one straight to the left gives -90, which
  // becomes 270.
  double angle = std::atan2(dx, -dy) * 180 / std::numbers::pi;
  if (angle < 0) angle += 360;
  for (const DoughnutSection& section : geometry.sections) {
    // Tested per section because a selected one has its own outer radius.
    if (radius < section.inner || radius > section.outer) continue;
    const double from = section.drawnStart();
    if (angle >= from && angle <= from + section.drawnSweep()) return section.index;
  }
  return -1;
}

double doughnutLegendLeft(const DoughnutGeometry& geometry) {
  return geometry.side + metrics::kDoughnutLegendGap;
}

ColumnGeometry columnGeometry(QSizeF size, const std::vector<double>& counts) {
  ColumnGeometry geometry;
  geometry.plot = QRectF(0, 0, std::max(0.0, size.width()),
                         std::max(0.0, size.height() - metrics::kColumnLabels));
  const int n = static_cast<int>(counts.size());
  if (n == 0) return geometry;
  // With a largest count of 20 the scale ends at 23, so that column fills 20/23 of the plot. The
  // floor of 1 avoids a division by zero when all counts are 0.
  const double top = metrics::kColumnHeadroom * std::max(1.0, largest(counts));
  const double slot = geometry.plot.width() / n;
  for (int i = 0; i < n; ++i) {
    const double centre = (i + 0.5) * slot;
    const double height = std::max(0.0, counts[i]) / top * geometry.plot.height();
    geometry.columns.emplace_back(centre - metrics::kColumnWidth / 2,
                                  geometry.plot.bottom() - height, metrics::kColumnWidth, height);
    geometry.labels.emplace_back(
        centre - metrics::kColumnLabelWidth / 2, geometry.plot.bottom() + metrics::kAxisGap,
        metrics::kColumnLabelWidth, metrics::kColumnLabels - metrics::kAxisGap);
  }
  return geometry;
}

int columnHit(const ColumnGeometry& geometry, QPointF point) {
  const int n = static_cast<int>(geometry.columns.size());
  if (n == 0 || !geometry.plot.contains(point)) return -1;
  const double slot = geometry.plot.width() / n;
  // The plot's right edge counts as inside and would give index n, hence the cap. The column's
  // height is not tested, so a point above a short column, within its width, still finds it.
  const int index = std::min(n - 1, static_cast<int>(point.x() / slot));
  const QRectF& column = geometry.columns[index];
  return point.x() >= column.left() && point.x() <= column.right() ? index : -1;
}

std::vector<StackedSegment> stackedSegments(double width, const std::vector<double>& counts) {
  std::vector<StackedSegment> segments;
  const double sum = total(counts);
  if (sum <= 0) return segments;
  int visible = 0;
  for (const double count : counts) visible += count > 0 ? 1 : 0;
  // Each visible segment reserves one space, the last included. A width of 103 with counts 1, 1
  // and 2 leaves 100: widths 25, 25 and 50 at x 0, 26 and 52.
  const double usable = std::max(0.0, width - visible * metrics::kStackedSpace);
  double x = 0;
  for (int i = 0; i < static_cast<int>(counts.size()); ++i) {
    if (counts[i] <= 0) continue;
    const double w = usable * counts[i] / sum;
    segments.push_back({i, QRectF(x, 0, w, metrics::kStackedHeight)});
    x += w + metrics::kStackedSpace;
  }
  return segments;
}

int stackedHit(const std::vector<StackedSegment>& segments, QPointF point) {
  for (const StackedSegment& segment : segments)
    if (segment.rect.contains(point)) return segment.index;
  return -1;
}

// A row 300 wide with columns of 100 and 40 leaves 144 for the bar; columns too wide for the row
// leave 0.
double rankedBarArea(double width, double labelWidth, double valueWidth) {
  return std::max(0.0, width - labelWidth - valueWidth - 2 * metrics::kRankedGap);
}

std::vector<double> rankedBarLengths(double width, double labelWidth, double valueWidth,
                                     const std::vector<double>& values) {
  const double area = rankedBarArea(width, labelWidth, valueWidth);
  // The largest value fills the area: in 200 px, values 4 and 1 give 200 and 50. Below 1 the floor
  // applies, so a lone 0.5 fills half.
  const double maximum = std::max(1.0, largest(values));
  std::vector<double> lengths;
  lengths.reserve(values.size());
  for (const double value : values) lengths.push_back(area * std::max(0.0, value) / maximum);
  return lengths;
}

}  // namespace tavrel::client::procedure_log::analytics
