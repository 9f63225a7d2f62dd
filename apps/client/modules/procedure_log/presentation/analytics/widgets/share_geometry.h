#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <vector>

// Where the share charts put their pieces, and which item a press at some
// point designates (-1 for none). Items are given in the caller's order;
// every index returned is a position in that list.
//
// Doughnut angles are in degrees from 12 o'clock, clockwise. Each section
// sweeps its share of the circle; the 2 px between sections is taken off
// both of its ends along the mid radius.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::procedure_log::analytics {

struct DoughnutSection {
  int index = -1;
  double start = 0;  // where its share begins
  double sweep = 0;  // its share of 360°
  double gap = 0;    // the angle taken off each end, half the spacing
  double inner = 0;
  double outer = 0;
  double drawnStart() const { return start + gap; }
  double drawnSweep() const { return sweep - 2 * gap; }
};

struct DoughnutGeometry {
  double side = 0;
  QPointF centre;
  double hole = 0;
  std::vector<DoughnutSection> sections;  // items of count 0 have none
};

// The doughnut of an item `size` wide and high: a square of side
// min(0.45·width, 200) at the left, vertically centred.
DoughnutGeometry doughnutGeometry(QSizeF size, const std::vector<double>& counts,
                                  const std::vector<bool>& selected);
int doughnutHit(const DoughnutGeometry& geometry, QPointF point);
// The x where the doughnut's legend starts.
double doughnutLegendLeft(const DoughnutGeometry& geometry);

// The column chart in a body of `size`: one 26 px column per item centred
// in equal slots, on a scale of 0 to 1.15·max(1, largest); the bottom 34 px
// hold the labels.
struct ColumnGeometry {
  QRectF plot;
  std::vector<QRectF> columns;
  std::vector<QRectF> labels;
};
ColumnGeometry columnGeometry(QSizeF size, const std::vector<double>& counts);
// Presses anywhere in a column's slot above the labels count for it.
int columnHit(const ColumnGeometry& geometry, QPointF point);

// The stacked bar `width` wide: one segment per item above 0, as wide as
// its share of the width left after 1 px of space per segment.
struct StackedSegment {
  int index = -1;
  QRectF rect;
};
std::vector<StackedSegment> stackedSegments(double width, const std::vector<double>& counts);
int stackedHit(const std::vector<StackedSegment>& segments, QPointF point);

// The length of each ranked bar in a row `width` wide whose label and
// value columns take `labelWidth` and `valueWidth` (8 px apart each).
double rankedBarArea(double width, double labelWidth, double valueWidth);
std::vector<double> rankedBarLengths(double width, double labelWidth, double valueWidth,
                                     const std::vector<double>& values);

}  // namespace tavrel::client::procedure_log::analytics
