#pragma once

#include <QRectF>
#include <QSizeF>
#include <vector>

// The vertical scale and the bottom labels shared by the time-series
// charts: every scale runs from 0 to four "nice" steps, and at most eight
// points carry a bottom label.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::procedure_log::analytics {

// The step for a largest value `max`: a quarter of it rounded up to 1, 2,
// 2.5, 5 or 10 times a power of ten. With `integer` the step is whole and
// at least 1. A largest value of 0 or less gives 1. The comparison with the
// bounds allows a relative 1e-9 so that 8 (a quarter of exactly 2) stays 2.
double niceStep(double max, bool integer = false);

// The values of the horizontal grid lines and left labels: 0, step, …, 4·step.
std::vector<double> axisTicks(double step);

// The indices of the points that carry a bottom label, for `count` points.
std::vector<int> labelIndices(int count);

// Whether the main line shows a dot at each point.
bool showsDots(int count);

// The plotting area of a time-series chart of `size`.
QRectF plotRect(QSizeF size);

// The y of `value` in `plot` on a scale of 0 to 4·step.
double valueY(const QRectF& plot, double value, double step);

}  // namespace tavrel::client::procedure_log::analytics
