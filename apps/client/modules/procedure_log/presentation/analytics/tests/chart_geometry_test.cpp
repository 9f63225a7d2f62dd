// The chart kit's geometry as tables: the axis step, the bottom labels and
// dots, bar widths and heights, the doughnut's sections and hits, columns,
// stacked segments, ranked bars, the dashboard's columns and tooltips.
#include <gtest/gtest.h>

#include <cmath>

#include "client/modules/procedure_log/presentation/analytics/widgets/axis_scale.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/dashboard_layout.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/series_geometry.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/share_geometry.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/tooltip_placement.h"

namespace tavrel::client::procedure_log::analytics {
namespace {

// A quarter of the largest value is rounded up to 1, 2, 2.5, 5 or 10 times a power of ten: 37 / 4
// = 9.25 gives 10, and 1.2 / 4 = 0.3 gives 0.5. For whole-number axes the step is then rounded up
// to an integer, so 2.5 becomes 3. A largest value of zero or less gives 1, which keeps the axis
// from collapsing.
TEST(AnalyticsChartGeometry, NiceStep) {
  struct Row {
    const char* name;
    double max;
    bool integer;
    double step;
  };
  const Row rows[] = {
      {"37 whole", 37, true, 10},
      {"zero", 0, false, 1},
      {"negative", -5, false, 1},
      {"9", 9, false, 2.5},
      {"1.2 fraction", 1.2, false, 0.5},
      {"1.2 whole", 1.2, true, 1},
      {"250000", 250000, false, 100000},
      {"8 on the bound", 8, false, 2},
      {"8 whole", 8, true, 2},
      {"just above 8", 8.0001, false, 2.5},
      {"4 is one", 4, false, 1},
      {"21 to five", 21, false, 10},
      {"2.5 whole rounds up", 10, true, 3},
  };
  for (const Row& row : rows)
    EXPECT_DOUBLE_EQ(niceStep(row.max, row.integer), row.step) << row.name;
  // Five ticks, from 0 to four steps; the bars and lines below are scaled to that same top.
  EXPECT_EQ(axisTicks(2.5), (std::vector<double>{0, 2.5, 5, 7.5, 10}));
}

// At most eight labels are kept, at a stride of count / 8 rounded up: 9 points give a stride of 2
// and 20 points a stride of 3. Counting starts from the first point, so the last may go without a
// label, as index 19 does here.
TEST(AnalyticsChartGeometry, BottomLabelsAndDots) {
  EXPECT_EQ(labelIndices(0), std::vector<int>{});
  EXPECT_EQ(labelIndices(1), std::vector<int>{0});
  EXPECT_EQ(labelIndices(8), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(labelIndices(9), (std::vector<int>{0, 2, 4, 6, 8}));
  EXPECT_EQ(labelIndices(20), (std::vector<int>{0, 3, 6, 9, 12, 15, 18}));
  // Dots stop between 16 and 17 points.
  EXPECT_TRUE(showsDots(16));
  EXPECT_FALSE(showsDots(17));
}

TEST(AnalyticsChartGeometry, LinePointsAndTouches) {
  // The plot leaves 48 px on the left and 28 px at the bottom of the item.
  const QRectF plot = plotRect(QSizeF(448, 228));
  EXPECT_EQ(plot, QRectF(48, 0, 400, 200));
  // With a step of 2.5 the top is 10, so 5 lies halfway up, at y = 100. Points run from edge to
  // edge, 200 px apart, unlike bars, which sit in the middle of slots.
  const auto points = linePoints(plot, {0, 5, 10}, 2.5);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0], QPointF(48, 200));
  EXPECT_EQ(points[1], QPointF(248, 100));
  EXPECT_EQ(points[2], QPointF(448, 0));
  EXPECT_EQ(linePoints(plot, {5}, 2.5).front(), QPointF(248, 100)) << "one point is centred";
  // The border between points 0 and 1 is their midpoint, x = 148, so 140 goes to the first and 160
  // to the second.
  EXPECT_EQ(nearestLineIndex(plot, 140, 3), 0);
  EXPECT_EQ(nearestLineIndex(plot, 160, 3), 1);
  // Positions outside the plot are held to the nearest end, and only an empty series gives -1.
  EXPECT_EQ(nearestLineIndex(plot, 900, 3), 2);
  EXPECT_EQ(nearestLineIndex(plot, 0, 1), 0);
  EXPECT_EQ(nearestLineIndex(plot, 100, 0), -1);
}

TEST(AnalyticsChartGeometry, BarWidthsAndHeights) {
  struct Row {
    const char* name;
    BarChartKind kind;
    int count;
    bool paired;
    double width;
  };
  // The width narrows as points are added, between a floor of 3 px and a cap of 18 px for
  // over-fees or 22 px for revenue. No point at all gives the cap, and paired bars are thinner
  // until both reach the floor.
  const Row rows[] = {
      {"one point over-fee", BarChartKind::overFee, 1, false, 18},
      {"one point revenue", BarChartKind::revenue, 1, false, 22},
      {"no point", BarChartKind::overFee, 0, false, 18},
      {"30 points", BarChartKind::overFee, 30, false, 7.5},
      {"30 points paired", BarChartKind::overFee, 30, true, 5},
      {"200 points", BarChartKind::revenue, 200, false, 3},
      {"200 points paired", BarChartKind::overFee, 200, true, 3},
  };
  for (const Row& row : rows)
    EXPECT_DOUBLE_EQ(barWidth(row.kind, row.count, row.paired), row.width) << row.name;

  // 30 points in 450 px: 15 px slots; values over a top of 4·step.
  const QRectF plot(48, 0, 450, 200);
  // Passed by address because a null pointer means no comparison. With a step of 25 the top is
  // 100, so 50 and 25 stand 100 and 50 px high in the 200 px plot.
  const double comparison = 25;
  const auto pair = groupedBars(plot, 0, 30, 50, &comparison, 25);
  ASSERT_EQ(pair.size(), 2u);
  // The slot's centre is at 48 + 7.5; the current value ends 1 px before it and the comparison
  // starts 1 px after it.
  EXPECT_EQ(pair[0], QRectF(48 + 7.5 - 1 - 5, 100, 5, 100));
  EXPECT_EQ(pair[1], QRectF(48 + 7.5 + 1, 150, 5, 50));
  EXPECT_DOUBLE_EQ(pair[1].left() - pair[0].right(), 2);
  const auto single = groupedBars(plot, 29, 30, 100, nullptr, 25);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0], QRectF(48 + 29.5 * 15 - 3.75, 0, 7.5, 200));
  // The first amount stands on the axis and the second on top of it: 40 fills y from 120 to 200,
  // and 20 fills it from 80 to 120.
  const auto stack = stackedBars(plot, 0, 1, 40, 20, 25);
  ASSERT_EQ(stack.size(), 2u);
  EXPECT_EQ(stack[0], QRectF(48 + 225 - 11, 120, 22, 80));
  EXPECT_EQ(stack[1], QRectF(48 + 225 - 11, 80, 22, 40));
  // A slot owns its left edge, so x = 48 + 15 already belongs to slot 1. Left of the plot there is
  // no slot, where nearestLineIndex() would settle for the first point.
  EXPECT_EQ(slotIndex(plot, 48 + 14.9, 30), 0);
  EXPECT_EQ(slotIndex(plot, 48 + 15, 30), 1);
  EXPECT_EQ(slotIndex(plot, 20, 30), -1);
}

TEST(AnalyticsChartGeometry, DoughnutSectionsAndHits) {
  EXPECT_DOUBLE_EQ(doughnutGeometry(QSizeF(300, 220), {}, {}).side, 135);
  // Counts of 3, 1, 0 and 4 out of 8 sweep 135, 45 and 180 degrees. The zero gets no section, but
  // the others keep their place in the input, so the indices are 0, 1 and 3 and still lead back to
  // the right item.
  const auto geometry =
      doughnutGeometry(QSizeF(600, 220), {3, 1, 0, 4}, {false, true, false, false});
  EXPECT_DOUBLE_EQ(geometry.side, 200);
  EXPECT_DOUBLE_EQ(geometry.hole, 56);
  EXPECT_EQ(geometry.centre, QPointF(100, 110));
  ASSERT_EQ(geometry.sections.size(), 3u);
  const double sweeps[] = {135, 45, 180};
  const int indices[] = {0, 1, 3};
  for (int i = 0; i < 3; ++i) {
    const DoughnutSection& section = geometry.sections[i];
    EXPECT_EQ(section.index, indices[i]);
    EXPECT_DOUBLE_EQ(section.sweep, sweeps[i]);
    EXPECT_DOUBLE_EQ(section.inner, 56);
    // The selected section reaches 100 px, half the side, and the others stop at 94, so selecting
    // one needs no change of layout.
    EXPECT_DOUBLE_EQ(section.outer, 56 + (section.index == 1 ? 44 : 38));
    // The spacing is 2 px along the mid radius.
    const double mid = (section.inner + section.outer) / 2;
    EXPECT_NEAR(2 * section.gap * M_PI / 180 * mid, 2, 1e-9);
  }
  EXPECT_DOUBLE_EQ(geometry.sections[2].start, 180);
  // Presses at each section's mid radius and mid angle, in the hole, outside
  // and in the gap at 12 o'clock.
  for (const DoughnutSection& section : geometry.sections) {
    // Angles run clockwise from 12 o'clock, hence the sine for x and the minus cosine for y.
    const double angle = (section.start + section.sweep / 2) * M_PI / 180;
    const double radius = (section.inner + section.outer) / 2;
    const QPointF at(100 + radius * std::sin(angle), 110 - radius * std::cos(angle));
    EXPECT_EQ(doughnutHit(geometry, at), section.index);
  }
  EXPECT_EQ(doughnutHit(geometry, QPointF(100 + 50, 110)), -1) << "in the hole";
  // The point at 3 o'clock falls in section 0, which is not selected: 99 is past its 94 but would
  // be inside a selected one.
  EXPECT_EQ(doughnutHit(geometry, QPointF(100 + 99, 110)), -1) << "beyond an unselected ring";
  EXPECT_EQ(doughnutHit(geometry, QPointF(100, 110 - 75)), -1) << "in the gap at 12 o'clock";
  EXPECT_TRUE(doughnutGeometry(QSizeF(600, 220), {0, 0}, {}).sections.empty());
  // The spacing is dropped when one section is left, as there is no neighbour to part it from.
  const auto lone = doughnutGeometry(QSizeF(600, 220), {0, 5}, {});
  ASSERT_EQ(lone.sections.size(), 1u);
  EXPECT_DOUBLE_EQ(lone.sections[0].drawnSweep(), 360) << "a lone section closes the ring";
}

TEST(AnalyticsChartGeometry, ColumnsStackedAndRankedBars) {
  // The bottom 34 px are for labels, which leaves 186. The scale tops out at 1.15 times the
  // largest count, so the tallest column is 186 / 1.15, about 162 px.
  const auto columns = columnGeometry(QSizeF(400, 220), {10, 0, 23});
  EXPECT_EQ(columns.plot, QRectF(0, 0, 400, 186));
  ASSERT_EQ(columns.columns.size(), 3u);
  const double top = 1.15 * 23;
  EXPECT_DOUBLE_EQ(columns.columns[0].height(), 10 / top * 186);
  EXPECT_DOUBLE_EQ(columns.columns[1].height(), 0);
  EXPECT_DOUBLE_EQ(columns.columns[2].height(), 23 / top * 186);
  EXPECT_DOUBLE_EQ(columns.columns[2].center().x(), 400.0 * 5 / 6);
  EXPECT_DOUBLE_EQ(columns.columns[2].width(), 26);
  // A largest count of 0 must not divide by zero: the column is flat.
  EXPECT_DOUBLE_EQ(columnGeometry(QSizeF(400, 220), {0}).columns[0].height(), 0);
  EXPECT_DOUBLE_EQ(columnGeometry(QSizeF(400, 220), {1}).columns[0].height(), 186 / 1.15)
      << "a largest count of 1 still leaves headroom";
  // A hit needs the column's own 26 px across but accepts any height in the plot, so a short or
  // empty column can still be pointed at.
  EXPECT_EQ(columnHit(columns, QPointF(400.0 * 5 / 6, 180)), 2);
  EXPECT_EQ(columnHit(columns, QPointF(400.0 / 6, 20)), 0) << "above a column, in its slot";
  EXPECT_EQ(columnHit(columns, QPointF(10, 100)), -1) << "beside the column";
  EXPECT_EQ(columnHit(columns, QPointF(400.0 / 6, 200)), -1) << "on the labels";

  // Of the 302 px, 2 go to spacing and 300 are shared by three units, which gives 100 and 200. The
  // second segment starts at 101, and the pixel between them belongs to neither.
  const auto segments = stackedSegments(302, {1, 0, 2});
  ASSERT_EQ(segments.size(), 2u) << "no segment for a count of 0";
  EXPECT_EQ(segments[0].index, 0);
  EXPECT_EQ(segments[0].rect, QRectF(0, 0, 100, 28));
  EXPECT_EQ(segments[1].index, 2);
  EXPECT_EQ(segments[1].rect, QRectF(101, 0, 200, 28));
  EXPECT_EQ(stackedHit(segments, QPointF(150, 10)), 2);
  EXPECT_EQ(stackedHit(segments, QPointF(100.5, 10)), -1);
  EXPECT_TRUE(stackedSegments(300, {0, 0}).empty());

  // The largest value takes the full length, 378 px here, and the others are in proportion: 1 of 2
  // gives 189.
  EXPECT_EQ(rankedBarLengths(600, 170, 36, {2, 1, 0}), (std::vector<double>{378, 189, 0}));
  EXPECT_EQ(rankedBarLengths(600, 170, 36, {0, 0}), (std::vector<double>{0, 0}))
      << "every value 0 draws empty bars";
}

TEST(AnalyticsChartGeometry, DashboardColumns) {
  const double widths[] = {559, 560, 759, 760, 999, 1000};
  // Rows: n = 1 … 6; columns: the widths above.
  const int expected[6][6] = {
      {1, 1, 1, 1, 1, 1}, {1, 2, 2, 2, 2, 2}, {1, 2, 2, 3, 3, 3},
      {1, 2, 2, 2, 2, 4}, {1, 2, 2, 3, 3, 5}, {1, 2, 2, 3, 3, 3},
  };
  // Four cards go straight from 2 columns to 4 at 1000 px, so they are not laid out as three and
  // one. Six stay at 3 columns, in two full rows.
  for (int n = 1; n <= 6; ++n)
    for (int w = 0; w < 6; ++w)
      EXPECT_EQ(kpiColumns(n, widths[w]), expected[n - 1][w]) << n << " cards at " << widths[w];
  EXPECT_EQ(chartColumns(999), 1);
  EXPECT_EQ(chartColumns(1000), 2);
  // Gaps are 12 px both ways: (924 - 2 × 12) / 3 = 300, so the third column starts at 624 and the
  // second row at 112.
  const auto cells = gridCells(5, 3, 924, 100);
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells[2], QRectF(624, 0, 300, 100));
  EXPECT_EQ(cells[3], QRectF(0, 112, 300, 100));
  EXPECT_EQ(cells[4], QRectF(312, 112, 300, 100)) << "the short row keeps the width above";
}

TEST(AnalyticsChartGeometry, TooltipsStayInsideTheChart) {
  const QSizeF chart(400, 260);
  const QSizeF tip = tooltipSize(QSizeF(200, 30));
  EXPECT_EQ(tip, QSizeF(152, 46));
  // The tip is centred on the anchor and ends 8 px above it: 200 - 152 / 2 = 124 and 100 - 8 - 46
  // = 46.
  EXPECT_EQ(placeTooltip(tip, QPointF(200, 100), chart), QRectF(124, 46, 152, 46));
  EXPECT_EQ(placeTooltip(tip, QPointF(10, 100), chart).left(), 0);
  EXPECT_EQ(placeTooltip(tip, QPointF(395, 100), chart).right(), 400);
  // Above the anchor the top would be 20 - 8 - 46 = -34, so the tip goes 8 px below it instead, at
  // 28.
  EXPECT_EQ(placeTooltip(tip, QPointF(200, 20), chart).top(), 28) << "below when no room above";
}

}  // namespace
}  // namespace tavrel::client::procedure_log::analytics
