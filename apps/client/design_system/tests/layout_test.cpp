/*
 * Checks the layout arithmetic with plain numbers and no scene. The row test looks for the one cap
 * that makes the children fit, the zoom test for a line width that survives scaling, and the
 * segment tests for how widths are spread over lines. The table cases carry a name that is printed
 * with a failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/design_system/layout/shrinking_row.h"
#include "client/design_system/layout/zoom_scale.h"
#include "client/design_system/selection/segment_flow.h"

namespace tavrel::design_system {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The cap is the width w for which the sum of min(width, w) equals the available room: 30 + 50 +
// 70 = 150 in the first case. Infinity means that nothing has to be narrowed.
TEST(ShrinkingRow, Cap) {
  const struct {
    const char* name;
    QList<double> widths;
    double available;
    double cap;
  } cases[] = {
      {"widest narrowed", {30, 50, 100}, 150, 70},
      {"all narrowed alike", {80, 80, 80}, 150, 50},
      {"a width equal to the cap stays", {50, 50, 100}, 150, 50},
      {"everything fits", {30, 50}, 150, kInf},
      {"no child", {}, 150, kInf},
      {"no room", {10, 20}, 0, 0},
      {"caller's order kept", {100, 30, 50}, 150, 70},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shrinkingCap(c.widths, c.available), c.cap) << c.name;
  }
}

TEST(ZoomScale, HairlineCoversOneWholeDevicePixel) {
  // Below 100 % the line is one device pixel and a hair; from 100 % up it
  // is one logical pixel, which is at least one device pixel.
  for (const double factor : {0.8, 0.9, 0.75, 0.5}) {
    const double device = factor * hairlineWidth(factor);
    EXPECT_GE(device, 1.0) << factor;
    EXPECT_LT(device, 1.01) << factor;
  }
  // Zero, negative and NaN factors give no usable scale and fall back to one logical pixel.
  for (const double factor : {1.0, 1.1, 2.0, 0.0, -1.0, std::nan("")}) {
    EXPECT_EQ(hairlineWidth(factor), 1.0) << factor;
  }
}

QList<QList<double>> widthsOf(const QList<SegmentLine>& lines) {
  QList<QList<double>> out;
  for (const SegmentLine& l : lines) out.append(l.widths);
  return out;
}

// Segments stand 2 apart. Two expanded segments in 160 get (160 − 2) / 2 = 79 each; where the
// second needs at least 120, that is too little, so each takes its own line of 160.
TEST(SegmentFlow, LinePlan) {
  const struct {
    const char* name;
    QList<double> naturals;
    QList<double> minimums;
    double available;
    bool expand;
    QList<QList<double>> lines;
  } cases[] = {
      {"balanced 2 + 2", {50, 50, 50, 50}, {50, 50, 50, 50}, 160, false, {{50, 50}, {50, 50}}},
      {"balanced and expanded",
       {50, 50, 50, 50},
       {50, 50, 50, 50},
       160,
       true,
       {{79, 79}, {79, 79}}},
      {"one line at natural widths", {40, 60}, {30, 30}, 200, false, {{40, 60}}},
      {"equal shares", {40, 90}, {30, 60}, 200, true, {{99, 99}}},
      {"share too small: wrap, spare shared", {40, 150}, {30, 120}, 160, true, {{160}, {160}}},
      {"wider than the line", {300}, {100}, 160, false, {{160}}},
      {"unbounded", {50, 50, 50}, {50, 50, 50}, kInf, true, {{50, 50, 50}}},
      {"no segments", {}, {}, 160, true, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(widthsOf(planSegmentLines(c.naturals, c.minimums, c.available, c.expand)), c.lines)
        << c.name;
  }
  // Without expand the flow is as wide as its widest line: 2 × 50 + 2.
  EXPECT_EQ(planSegmentLines({50, 50, 50, 50}, {50, 50, 50, 50}, 160, false)[0].width(), 102);
}

// Three segments need 3 × 50 + 2 × 2 = 154 and fit in 160; a fourth would need 206. The plan above
// balances the same widths to 2 + 2. A segment wider than the line still gets a line of its own.
TEST(SegmentFlow, GreedyFill) {
  EXPECT_EQ(greedySegmentFill({50, 50, 50, 50}, 160), (QList<int>{3, 1}));
  EXPECT_EQ(greedySegmentFill({50, 50, 50, 50}, 102), (QList<int>{2, 2}));
  EXPECT_EQ(greedySegmentFill({200, 10}, 100), (QList<int>{1, 1}));
}

}  // namespace
}  // namespace tavrel::design_system
