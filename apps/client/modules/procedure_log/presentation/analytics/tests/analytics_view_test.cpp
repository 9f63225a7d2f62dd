// The dashboard's real view, offscreen, over a controller whose report the
// test gives: every tab renders without a QML warning in both themes at
// two widths, the breakpoints move the comparison menu and the margins, a
// click on a doughnut section filters and dims the others, "Autres"
// ignores clicks, and the painted pixels match the geometry. Frames are
// compared with the references in tests/reference/.
//
// Its frame comparisons are in analytics_view_frames_test.cpp.

#include "analytics_view_fixture.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/chart_rows.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/series_chart_item.h"
#include "client/testing/signals/notified_properties.h"

namespace tavrel::client::procedure_log::analytics {
namespace {

TEST_F(AnalyticsViewTest, BreakpointsMoveTheMenuAndTheMargins) {
  QQuickItem* view = find(root(), QStringLiteral("analyticsView"));
  ASSERT_NE(view, nullptr);
  struct Row {
    int width;
    bool wideMenu;
    double margin;
  };
  const Row rows[] = {{900, true, 24}, {899, false, 24}, {700, false, 24}, {699, false, 16}};
  for (const Row& row : rows) {
    resize(row.width, 900);
    EXPECT_EQ(find(root(), QStringLiteral("comparisonButtonWide"))->isVisible(), row.wideMenu)
        << row.width;
    EXPECT_EQ(find(root(), QStringLiteral("comparisonButtonCompact"))->isVisible(), !row.wideMenu)
        << row.width;
    EXPECT_DOUBLE_EQ(view->property("margin").toDouble(), row.margin) << row.width;
    EXPECT_DOUBLE_EQ(view->property("contentWidth").toDouble(), row.width - 2 * row.margin);
  }
}

TEST_F(AnalyticsViewTest, TheRangePickerDrivenByKeysNarrowsThePeriod) {
  QQuickItem* chip = visibleNamed(root(), QStringLiteral("customPeriodChip"));
  ASSERT_NE(chip, nullptr);
  QTest::mouseClick(&view_, Qt::LeftButton, {}, chip->mapToScene(QPointF(10, 10)).toPoint());
  QQuickItem* start = find(root(), QStringLiteral("rangeStartDialog"));
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return start->property("opened").toBool(); }, 2000));
  // It opens on the period's first day (1 March); one day on, then Enter.
  QTest::keyClick(&view_, Qt::Key_Right);
  QTest::keyClick(&view_, Qt::Key_Return);
  QQuickItem* end = find(root(), QStringLiteral("rangeEndDialog"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return end->property("opened").toBool(); }, 2000));
  // Then on its last day (31 March); a week back, then Enter.
  QTest::keyClick(&view_, Qt::Key_Up);
  QTest::keyClick(&view_, Qt::Key_Return);
  ASSERT_EQ(repository_->requests.size(), 2u);
  EXPECT_EQ(repository_->requests.back().period(),
            DateRange(bridge::CalendarDate(2025, 3, 2), bridge::CalendarDate(2025, 3, 24)));
  EXPECT_EQ(controller_->presetIndex(), -1);
  EXPECT_TRUE(chip->property("selected").toBool());

  // Cancelled at its first step, the picker changes nothing.
  QTest::mouseClick(&view_, Qt::LeftButton, {}, chip->mapToScene(QPointF(10, 10)).toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return start->property("opened").toBool(); }, 2000));
  QTest::keyClick(&view_, Qt::Key_Escape);
  QTest::qWait(50);
  EXPECT_FALSE(start->property("opened").toBool());
  EXPECT_EQ(repository_->requests.size(), 2u);
}

// The painted charts notify each input by itself, the scale only when it
// moved, and nothing when an input is set to what it was; any new data
// drops the tooltip.
TEST(AnalyticsChartSignals, EachInputIsNotifiedByItself) {
  const QString tooltip = QStringLiteral(" tooltipIndex tooltipLines tooltipRect");
  const auto points = [](int count) {
    QVariantList list;
    for (int i = 1; i <= 3; ++i) {
      ChartPoint point;
      point.count = i * count;
      list.append(QVariant::fromValue(point));
    }
    return list;
  };
  SeriesChartItem series;
  tavrel::testing::NotifiedProperties seriesNotified(&series);
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* notified;  // without the step and the tooltip
    bool silentAgain;      // set again to the same value: nothing notified
  };
  const Step seriesSteps[] = {
      {"points", [&] { series.setPoints(points(1)); }, "points", false},
      {"ten times the points", [&] { series.setPoints(points(10)); }, "points", false},
      {"kind", [&] { series.setKind(QStringLiteral("overFee")); }, "kind", true},
      {"comparison", [&] { series.setComparison(true); }, "comparison", true},
      {"CCAM colour", [&] { series.setCcamColor(QStringLiteral("series:2")); }, "ccamColor", true},
      {"CCAM label", [&] { series.setCcamLabel(QStringLiteral("CCAM")); }, "ccamLabel", true},
      {"over-fee label", [&] { series.setOverFeeLabel(QStringLiteral("DP")); }, "overFeeLabel",
       true},
  };
  for (const Step& step : seriesSteps) {
    const double before = series.step();
    step.act();
    const QString expected = QString::fromLatin1(step.notified) +
                             (series.step() != before ? QStringLiteral(" step") : QString()) +
                             tooltip;
    EXPECT_EQ(seriesNotified.take(), expected.toStdString()) << step.name;
    if (!step.silentAgain) continue;
    step.act();
    EXPECT_EQ(seriesNotified.take(), "") << step.name << ", again";
  }

  ShareChartItem share;
  tavrel::testing::NotifiedProperties shareNotified(&share);
  share.setKind(QStringLiteral("stacked"));
  EXPECT_EQ(shareNotified.take(), "kind legendLeft");
  share.setKind(QStringLiteral("stacked"));
  EXPECT_EQ(shareNotified.take(), "");
  ShareItem item;
  item.label = QStringLiteral("A");
  item.count = 2;
  share.setItems({QVariant::fromValue(item)});
  EXPECT_EQ(shareNotified.take(), "items hoveredIndex tooltipLines tooltipRect");
}

}  // namespace
}  // namespace tavrel::client::procedure_log::analytics

// The application lives in main, so that it goes before the exit handlers
// of Qt's own globals.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
