#pragma once

#include <QPointF>
#include <QRectF>
#include <vector>

// Where the time-series charts put their points and bars inside the plot
// (see axis_scale.h for the plot and the scale), and which point a touch
// at some x designates.
//
// Lines: point i of n stands at x = i·width/(n−1) from the plot's left; a
// single point stands in the middle. Bars: the plot is cut into n equal
// slots and each point's group of bars is centred in its slot.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::procedure_log::analytics {

enum class BarChartKind { overFee, revenue };

// The x of point `index` of `count` on a line.
double lineX(const QRectF& plot, int index, int count);
// The line's vertices for `values` on a scale of 0 to 4·step.
std::vector<QPointF> linePoints(const QRectF& plot, const std::vector<double>& values, double step);
// The point nearest to `x` on a line of `count` points; -1 without points.
int nearestLineIndex(const QRectF& plot, double x, int count);

// The width of each bar for `count` points; `paired` when two bars share
// a point (the over-fee chart with its comparison).
double barWidth(BarChartKind kind, int count, bool paired);
// The centre of slot `index` of `count`.
double slotCentre(const QRectF& plot, int index, int count);
// The slot under `x`; -1 outside the plot or without points.
int slotIndex(const QRectF& plot, double x, int count);

// The bars of the over-fee chart at point `index`: the period's bar, then,
// when `comparison` is given, the comparison's bar 2 px to its right.
std::vector<QRectF> groupedBars(const QRectF& plot, int index, int count, double value,
                                const double* comparison, double step);
// The revenue chart's stacked bar at point `index`: the CCAM part from the
// axis up, then the over-fee part on top of it.
std::vector<QRectF> stackedBars(const QRectF& plot, int index, int count, double ccam,
                                double overFee, double step);

}  // namespace tavrel::client::procedure_log::analytics
