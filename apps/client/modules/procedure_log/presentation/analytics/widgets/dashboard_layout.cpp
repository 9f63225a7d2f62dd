/*
 * Computes column counts from width thresholds and places cards row by row from the left. The
 * column count is an input of gridCells(), so the caller picks it first.
 */
#include "client/modules/procedure_log/presentation/analytics/widgets/dashboard_layout.h"

#include <algorithm>

#include "client/modules/procedure_log/presentation/analytics/widgets/chart_metrics.h"

namespace tavrel::client::procedure_log::analytics {

int kpiColumns(int count, double width) {
  const int n = std::max(count, 1);
  if (width >= 1000) return n <= 5 ? n : 3;
  if (width >= 760) {
    // Four cards make two rows of two rather than three and a lone one.
    if (n == 4) return 2;
    return n >= 3 ? 3 : n;
  }
  if (width >= 560) return n > 1 ? 2 : 1;
  return 1;
}

int chartColumns(double width) { return width >= 1000 ? 2 : 1; }

std::vector<QRectF> gridCells(int count, int columns, double width, double rowHeight) {
  std::vector<QRectF> cells;
  const int c = std::max(columns, 1);
  // At width 1000 with two columns, each cell is 494 wide and the second starts at 506.
  const double cell = std::max(0.0, (width - metrics::kGridSpacing * (c - 1)) / c);
  for (int i = 0; i < count; ++i) {
    const int row = i / c;
    const int column = i % c;
    cells.emplace_back(column * (cell + metrics::kGridSpacing),
                       row * (rowHeight + metrics::kGridSpacing), cell, rowHeight);
  }
  return cells;
}

}  // namespace tavrel::client::procedure_log::analytics
