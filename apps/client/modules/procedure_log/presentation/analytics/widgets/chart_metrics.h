#pragma once

// The dashboard charts' fixed measures, in pixels unless named otherwise;
// the geometry and the painted items read them from here only.
namespace tavrel::client::procedure_log::analytics::metrics {

// Time-series charts: the left axis labels and the bottom labels take these
// bands off the item; the labels stand 8 px from the axis inside them.
inline constexpr double kLeftAxis = 48;
inline constexpr double kBottomAxis = 28;
inline constexpr double kAxisGap = 8;
inline constexpr int kAxisIntervals = 4;
inline constexpr int kMaxBottomLabels = 8;
inline constexpr int kMaxDottedPoints = 16;
inline constexpr double kMainLineWidth = 3;
inline constexpr double kComparisonLineWidth = 2;
inline constexpr double kDashOn = 6;
inline constexpr double kDashOff = 4;
inline constexpr double kAreaOpacity = 0.08;
inline constexpr double kDotRadius = 3.5;
// Bars: a budget of 360 px shared by the points, divided by 1.6 (one bar a
// point) or 2.4 (two), then kept between the limits.
inline constexpr double kBarBudget = 360;
inline constexpr double kSingleBarDivisor = 1.6;
inline constexpr double kPairedBarDivisor = 2.4;
inline constexpr double kMinBarWidth = 3;
inline constexpr double kMaxOverFeeBarWidth = 18;
inline constexpr double kMaxRevenueBarWidth = 22;
inline constexpr double kPairedBarGap = 2;
inline constexpr double kBarRadius = 1;

// Share charts.
inline constexpr double kDoughnutWidthShare = 0.45;
inline constexpr double kDoughnutMaxSide = 200;
inline constexpr double kDoughnutLegendGap = 20;
inline constexpr double kDoughnutRing = 0.19;
inline constexpr double kDoughnutSelectedRing = 0.22;
inline constexpr double kDoughnutHole = 0.28;
inline constexpr double kDoughnutGap = 2;  // measured along the mid radius
inline constexpr double kColumnWidth = 26;
inline constexpr double kColumnRadius = 2;
inline constexpr double kColumnHeadroom = 1.15;
inline constexpr double kColumnLabels = 34;
inline constexpr double kColumnLabelWidth = 72;
inline constexpr double kStackedHeight = 28;
inline constexpr double kStackedRadius = 2;
inline constexpr double kStackedSpace = 1;
inline constexpr double kRankedBarHeight = 14;
inline constexpr double kRankedGap = 8;
inline constexpr double kDimmedOpacity = 0.35;

// Tooltips: text at most 120 px wide inside a padding of 16 by 8, kept 8 px
// off the point it describes.
inline constexpr double kTooltipMaxText = 120;
inline constexpr double kTooltipPadX = 16;
inline constexpr double kTooltipPadY = 8;
inline constexpr double kTooltipOffset = 8;

// Animations, in milliseconds.
inline constexpr int kChartAnimation = 150;
inline constexpr int kRankedAnimation = 250;

// Dashboard grids.
inline constexpr double kGridSpacing = 12;

}  // namespace tavrel::client::procedure_log::analytics::metrics
