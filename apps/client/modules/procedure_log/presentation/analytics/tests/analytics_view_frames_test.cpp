// The dashboard's frames, offscreen, over a controller whose report the
// test gives, compared with the references in tests/reference/: the tabs
// in both themes at both widths, the empty and failed states, a filtering
// doughnut section, the chart gallery, the painted pixels and a touch's
// tooltip. Only the optimised build compares frames.

#include "analytics_view_fixture.h"

namespace tavrel::client::procedure_log::analytics {
namespace {

// Brings the dashboard or a gallery of single charts into a known state, grabs the window and
// compares the frame with its reference. Beside the frames, the tests check what an image alone
// would not explain: the filters held by the controller, the geometry the charts report, tooltip
// lines and single pixels. Pixel probes map a point of a chart to the scene and read the same
// point of the grabbed image, so chart and image must belong to the same state. The main function
// at the end creates the application that the windows need before any test runs.
TEST_F(AnalyticsViewTest, EveryTabRendersInBothThemesAtBothWidthsFrames) {
  const char* tabs[] = {"activity", "finance", "quality"};
  for (const bool dark : {false, true}) {
    palette()->switchTo(dark, false);
    for (const int width : {1440, 899}) {
      resize(width, 900);
      for (int tab = 0; tab < 3; ++tab) {
        // The position in `tabs` doubles as the section number, so the names must stay in the
        // order of the controller's sections.
        controller_->chooseSection(tab);
        // Gives names such as "page-activity-light-1440"; two themes, two widths and three tabs
        // make twelve frames.
        const QString name = QStringLiteral("page-%1-%2-%3")
                                 .arg(QString::fromLatin1(tabs[tab]), dark ? "dark" : "light")
                                 .arg(width);
        frame(name.toLatin1().constData());
        EXPECT_TRUE(qmlWarnings().isEmpty())
            << qPrintable(name) << ": " << qPrintable(qmlWarnings().join('\n'));
        // Emptied after each page, so that a warning is reported once, under the page that raised
        // it.
        qmlWarnings().clear();
      }
    }
  }
  palette()->switchTo(false, false);
}

// The finance tab of a report without a billing profile, then a dashboard
// whose first request failed: its error text in place of the sections.
TEST_F(AnalyticsViewTest, WithoutAProfileAndAfterAFailedFirstRequestFrames) {
  // A new timeframe asks for a range and a report again. SetUp used up the answers at position 0,
  // so these requests are at position 1.
  controller_->selectPreset(TimeframePreset::yearToDate);
  answer(repository_->ranges.at(1), Result<DateRange>(range(2025, 3, 31)));
  answer(repository_->reports.at(1), Result<AnalyticsReport>(dashboardReport(3, true, false)));
  controller_->chooseSection(1);
  for (const bool dark : {false, true}) {
    palette()->switchTo(dark, false);
    frame(dark ? "page-finance-no-profile-dark" : "page-finance-no-profile-light");
  }
  palette()->switchTo(false, false);

  // The fixture's controller already holds a report, so a first request that fails needs a
  // repository and a controller of its own.
  auto failing = std::make_shared<AnsweredRepository>();
  AnalyticsController failed(failing, nullptr, clock_);
  failed.start();
  answer(failing->ranges.at(0), Result<DateRange>(range(2025, 3, 31)));
  // The range succeeds and the report alone fails.
  answer(failing->reports.at(0), Result<AnalyticsReport>(tavrel::make_unexpected(storageError())));
  ASSERT_FALSE(failed.errorText().isEmpty());
  // Swaps the controller under the view already on screen, through the alias on the host's root.
  root()->setProperty("controller", QVariant::fromValue(&failed));
  for (const bool dark : {false, true}) {
    palette()->switchTo(dark, false);
    frame(dark ? "page-error-dark" : "page-error-light");
  }
  palette()->switchTo(false, false);
  QStringList shown;
  // A std::function, because the lambda calls itself by name. It stops at hidden items, so `shown`
  // holds the texts of visible ones; the class name must match exactly, which leaves out types
  // derived from the text item.
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    if (!item->isVisible()) return;
    if (qstrcmp(item->metaObject()->className(), "QQuickText") == 0)
      shown << item->property("text").toString();
    for (QQuickItem* child : item->childItems()) walk(child);
  };
  walk(root());
  EXPECT_TRUE(shown.contains(failed.errorText())) << qPrintable(shown.join('|'));
  // `failed` is a local that ends with this test while the view lives on until the fixture goes,
  // so the view gets the fixture's controller back first.
  root()->setProperty("controller", QVariant::fromValue(controller_.get()));
  EXPECT_TRUE(qmlWarnings().isEmpty()) << qPrintable(qmlWarnings().join('\n'));
}

TEST_F(AnalyticsViewTest, ADoughnutSectionFiltersAndDimsTheOthersFrames) {
  // Clicks and pixel reads use scene positions, which must fall inside the window; the extra
  // height makes room for the doughnut card.
  resize(1440, 1600);
  QQuickItem* card = visibleNamed(root(), QStringLiteral("chartCard_doughnut"));
  ASSERT_NE(card, nullptr);
  auto* chart = qobject_cast<ShareChartItem*>(visibleNamed(card, QStringLiteral("shareChart")));
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->kind(), QStringLiteral("doughnut"));

  // "Autres" (position 2) ignores the click.
  // The cards are made again on each change: the chart is looked up anew.
  const auto click = [&](int index) {
    // An ASSERT inside the lambda leaves the lambda, not the test: the click is then not sent and
    // the test carries on with the failure recorded.
    QQuickItem* now = visibleNamed(root(), QStringLiteral("chartCard_doughnut"));
    ASSERT_NE(now, nullptr);
    auto* current = qobject_cast<ShareChartItem*>(visibleNamed(now, QStringLiteral("shareChart")));
    ASSERT_NE(current, nullptr);
    // The centre is in the chart's coordinates, while mouseClick wants a position in the window.
    const QPointF at = current->mapToScene(current->centreOf(index));
    QTest::mouseClick(&view_, Qt::LeftButton, {}, at.toPoint());
  };
  click(2);
  EXPECT_TRUE(controller_->filters().empty());

  click(0);
  ASSERT_EQ(controller_->filters().size(), 1u);
  EXPECT_EQ(controller_->filters()[0].dimension(), bridge::FilterDimension::laboratory);
  // At once, over the old figures: the chip, the selection and the dimming.
  QQuickItem* chip = visibleNamed(root(), QStringLiteral("filterChip0"));
  ASSERT_NE(chip, nullptr);
  // The label has a narrow no-break space before the colon, so an ordinary space there would not
  // compare equal.
  EXPECT_EQ(chip->property("label").toString(), QString::fromUtf8("Laboratoire\u202F: Zimmer"));
  // The click has replaced the cards, so the pointers taken before it must not be used again.
  card = visibleNamed(root(), QStringLiteral("chartCard_doughnut"));
  chart = qobject_cast<ShareChartItem*>(visibleNamed(card, QStringLiteral("shareChart")));
  ASSERT_NE(chart, nullptr);
  // Grabbed while the narrowed report is still unanswered, so the frame holds the old figures with
  // the new selection.
  const QImage image = frame("filtered-laboratory");
  const QColor surface = palette()->surface();
  const QPointF dimmed = chart->mapToScene(chart->centreOf(1));
  // The dimming is carried in the alpha of the colour the chart returns. The pixel check below
  // therefore expects that colour blended with the card's surface, not the colour itself.
  EXPECT_NEAR(chart->colorOf(1).alphaF(), metrics::kDimmedOpacity, 0.01);
  EXPECT_TRUE(near(image.pixelColor(dimmed.toPoint()),
                   over(chart->colorOf(1), chart->colorOf(1).alphaF(), surface)))
      << qPrintable(image.pixelColor(dimmed.toPoint()).name());
  const QPointF selected = chart->mapToScene(chart->centreOf(0));
  // The selected section is painted undimmed, so its pixel must equal the colour exactly, without
  // a tolerance.
  EXPECT_EQ(image.pixelColor(selected.toPoint()).rgb(), chart->colorOf(0).rgb());

  // The narrowed report arrives; a second click removes the filter.
  ASSERT_EQ(repository_->reports.size(), 2u);
  // The first report came from SetUp and the second from the click on section 0. A count of two
  // also shows that the ignored click on "Autres" asked for nothing, and that a filter needs no
  // new range.
  answer(repository_->reports.at(1), Result<AnalyticsReport>(dashboardReport(3, true, true)));
  card = visibleNamed(root(), QStringLiteral("chartCard_doughnut"));
  chart = qobject_cast<ShareChartItem*>(visibleNamed(card, QStringLiteral("shareChart")));
  click(0);
  EXPECT_TRUE(controller_->filters().empty());
  EXPECT_EQ(visibleNamed(root(), QStringLiteral("filterChip0")), nullptr);

  // "Effacer les filtres" empties the list at once.
  click(0);
  // Choosing another section of the same dimension replaces the filter set by the click before it,
  // so the list still holds one entry.
  click(1);
  ASSERT_EQ(controller_->filters().size(), 1u) << "one laboratory at a time";
  QQuickItem* clear = visibleNamed(root(), QStringLiteral("clearFilters"));
  ASSERT_NE(clear, nullptr);
  // Aims 8 px in from the item's top left corner.
  QTest::mouseClick(&view_, Qt::LeftButton, {}, clear->mapToScene(QPointF(8, 8)).toPoint());
  EXPECT_TRUE(controller_->filters().empty());
}

// Each chart alone in its states, in one frame: empty, all zeros, one
// item selected, 1, 16, 17 and 20 points, with a comparison, and the
// 20-point chart's tooltip drawn in the gallery's own overlay host.
TEST_F(AnalyticsViewTest, ChartGalleryFrames) {
  QFile gallery(folder_.filePath(QStringLiteral("Gallery.qml")));
  ASSERT_TRUE(gallery.open(QIODevice::WriteOnly));
  // The points come from modular arithmetic, so each run draws the same picture: for i from 0 to
  // 4, (i * 7) % 5 + 1 gives counts of 1, 3, 5, 2 and 4. In share(), a muted item is not
  // selectable, and the colour key follows the count, so items with equal counts share a colour.
  gallery.write(R"(import QtQuick
import DesignSystem
import OrvaneProcedureLog
Rectangle {
  id: gallery
  color: AppPalette.surface
  function seriesOf(n, compared) {
    const list = [];
    for (let i = 0; i < n; ++i)
      list.push({ count: (i * 7) % 5 + 1, comparisonCount: compared ? (i * 3) % 4 : 0,
                  overFee: ((i * 7) % 5) * 4000, comparisonOverFee: compared ? ((i * 3) % 4) * 3000 : 0,
                  ccam: ((i * 5) % 3) * 9000, bottomLabel: String(i + 1), bucketLabel: "Point " + (i + 1) });
    return list;
  }
  function share(label, count, selected, muted) {
    return { label: label, count: count, selectable: !muted, selected: selected, muted: muted,
             description: String(count), color: "series:" + count };
  }
  Grid {
    x: 16; y: 16; columns: 3; spacing: 16
    AnalyticsSeriesChart { objectName: "empty"; width: 380; height: 200; colors: AppPalette; kind: "volume"; points: [] }
    AnalyticsSeriesChart { width: 380; height: 200; colors: AppPalette; kind: "volume"; points: gallery.seriesOf(1, false) }
    AnalyticsSeriesChart { objectName: "sixteen"; width: 380; height: 200; colors: AppPalette; kind: "volume"; points: gallery.seriesOf(16, true); comparison: true }
    AnalyticsSeriesChart { objectName: "seventeen"; width: 380; height: 200; colors: AppPalette; kind: "volume"; points: gallery.seriesOf(17, false) }
    AnalyticsSeriesChart { id: twenty; objectName: "twenty"; width: 380; height: 200; colors: AppPalette; kind: "overFee"; points: gallery.seriesOf(20, true); comparison: true }
    AnalyticsSeriesChart { width: 380; height: 200; colors: AppPalette; kind: "revenue"; points: gallery.seriesOf(8, false); ccamColor: "series:2" }
    AnalyticsShareChart { width: 380; height: 200; colors: AppPalette; kind: "doughnut"; items: [gallery.share("A", 0, false, false), gallery.share("B", 0, false, false)] }
    AnalyticsShareChart { width: 380; height: 200; colors: AppPalette; kind: "doughnut"; items: [gallery.share("A", 3, false, false), gallery.share("B", 1, true, false), gallery.share("C", 0, false, false), gallery.share("Autres", 4, false, true)] }
    AnalyticsShareChart { width: 380; height: 200; colors: AppPalette; kind: "columns"; items: [gallery.share("A", 2, false, false), gallery.share("B", 5, true, false), gallery.share("C", 0, false, false)] }
    AnalyticsShareChart { width: 380; height: 28; colors: AppPalette; kind: "stacked"; items: [gallery.share("A", 2, false, false), gallery.share("B", 0, false, false), gallery.share("C", 5, true, false)] }
    AnalyticsShareChart { width: 380; height: 200; colors: AppPalette; kind: "columns"; items: [gallery.share("A", 0, false, false), gallery.share("B", 0, false, false)] }
  }
  AnalyticsChartTooltip { chart: twenty; lines: twenty.tooltipLines; rect: twenty.tooltipRect }
  OverlayHost { anchors.fill: parent }
})");
  gallery.close();
  // The gallery's root has no controller property, so the initial value set by the fixture must be
  // dropped before this source loads.
  view_.setInitialProperties({});
  // Replaces the dashboard as the window's root object; root() returns the gallery from here on.
  view_.setSource(QUrl::fromLocalFile(gallery.fileName()));
  QStringList errors;
  for (const QQmlError& error : view_.errors()) errors.append(error.toString());
  ASSERT_EQ(view_.status(), QQuickView::Ready) << qPrintable(errors.join('\n'));
  resize(1240, 720);
  // Asks a chart for the geometry it draws with, so that the numbers can be checked apart from the
  // pixels.
  const auto drawn = [&](const char* name) {
    QVariantMap map;
    QMetaObject::invokeMethod(find(root(), QString::fromLatin1(name)), "geometry",
                              Q_RETURN_ARG(QVariantMap, map));
    return map;
  };
  // Sixteen and seventeen points lie on the two sides of the limit: dots are drawn at sixteen and
  // left out at seventeen.
  EXPECT_TRUE(drawn("sixteen").value("dots").toBool());
  EXPECT_FALSE(drawn("seventeen").value("dots").toBool());
  // With twenty points, every third one is labelled, starting from the first: seven labels, the
  // last at index 18.
  EXPECT_EQ(drawn("twenty").value("labels").toList(), (QVariantList{0, 3, 6, 9, 12, 15, 18}));
  // Twenty points share 360 px, 18 px each; divided by 2.4 that makes a bar 7.5 px wide.
  EXPECT_DOUBLE_EQ(drawn("twenty").value("barWidth").toDouble(), 360.0 / 20 / 2.4);
  EXPECT_EQ(drawn("empty").value("values").toList().at(0).toList().size(), 0);
  QQuickItem* twenty = find(root(), QStringLiteral("twenty"));
  // Touched before the grab: the gallery's tooltip is bound to this chart's lines and rectangle,
  // so it appears in the frame compared below.
  QMetaObject::invokeMethod(twenty, "touch", Q_ARG(double, 200.0));
  EXPECT_EQ(twenty->property("tooltipLines").toStringList().size(), 4) << "both bars of the point";
  const QImage image = frame("chart-gallery");
  // The tooltip is drawn in the frame: its background, inside its padding,
  // is the text colour.
  const QRectF tip = twenty->property("tooltipRect").toRectF();
  // An empty rectangle would put the probe below at a point that has nothing to do with the
  // tooltip.
  ASSERT_FALSE(tip.isEmpty());
  const QPoint inside = twenty->mapToScene(QPointF(tip.left() + 4, tip.center().y())).toPoint();
  EXPECT_TRUE(near(image.pixelColor(inside), palette()->text()))
      << qPrintable(image.pixelColor(inside).name());
  EXPECT_TRUE(qmlWarnings().isEmpty()) << qPrintable(qmlWarnings().join('\n'));
}

TEST_F(AnalyticsViewTest, PaintedPixelsMatchTheGeometryFrames) {
  QQuickItem* card = visibleNamed(root(), QStringLiteral("chartCard_volume"));
  ASSERT_NE(card, nullptr);
  QQuickItem* chart = visibleNamed(card, QStringLiteral("seriesChart"));
  ASSERT_NE(chart, nullptr);
  QVariantMap drawn;
  QMetaObject::invokeMethod(chart, "geometry", Q_RETURN_ARG(QVariantMap, drawn));
  EXPECT_TRUE(drawn.value("dots").toBool());
  // Left, top, width and height of the plot, in the chart's own coordinates.
  const QVariantList plot = drawn.value("plot").toList();
  const QRectF plotRect(plot[0].toDouble(), plot[1].toDouble(), plot[2].toDouble(),
                        plot[3].toDouble());
  // The report has three points, spread from the plot's left edge to its right, so index 1 lies at
  // the horizontal centre.
  const QVariantList main = drawn.value("values").toList().at(0).toList();
  // The axis step goes to valueY together with the plot, so the probes sit at the heights the
  // chart's own scale gives.
  const double step = drawn.value("step").toDouble();
  const QImage image = frame("volume-probe");
  // The dot of the middle point is drawn in the primary colour.
  const QPointF dot(plotRect.center().x(), valueY(plotRect, main[1].toDouble(), step));
  EXPECT_TRUE(near(image.pixelColor(chart->mapToScene(dot).toPoint()), palette()->primary()))
      << qPrintable(image.pixelColor(chart->mapToScene(dot).toPoint()).name());
  // Along the dashed comparison line from its first point to its second,
  // dashes in the muted text colour alternate with gaps that show what is
  // under the line (the surface under the area's 0.08 tint), about 6 to 4.
  const QVariantList comparison = drawn.value("values").toList().at(1).toList();
  const QPointF from(plotRect.left(), valueY(plotRect, comparison[0].toDouble(), step));
  const QPointF to(plotRect.center().x(), valueY(plotRect, comparison[1].toDouble(), step));
  // Between dashes the area's tint shows over the surface, so the expected gap colour is the
  // primary colour blended at the area's opacity.
  const QColor gap = over(palette()->primary(), metrics::kAreaOpacity, palette()->surface());
  int dashes = 0, gaps = 0;
  const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
  for (double d = 10; d < length - 10; d += 1) {
    const QPointF at = from + (to - from) * (d / length);
    const QColor pixel = image.pixelColor(chart->mapToScene(at).toPoint());
    // The wide tolerance accepts dash pixels softened by smoothing. The gap colours are held to 6,
    // and a pixel that fits neither is not counted, so the two counts need not add up to the
    // samples taken.
    if (near(pixel, palette()->textMuted(), 40))
      ++dashes;
    else if (near(pixel, gap, 6) || near(pixel, palette()->surface(), 6))
      ++gaps;
  }
  EXPECT_GT(gaps, 0) << "the gaps show the surface";
  // At 6 to 4, 180 samples would give about 108 dash and 72 gap pixels; comparing the counts
  // leaves room for uncounted edges.
  EXPECT_GT(dashes, gaps) << dashes << " dash pixels, " << gaps << " gap pixels";
  // Under the plot's top grid line, away from the series, is the surface.
  const QPointF blank(plotRect.left() + 3, plotRect.top() + 6);
  EXPECT_TRUE(near(image.pixelColor(chart->mapToScene(blank).toPoint()), palette()->surface()));
}

TEST_F(AnalyticsViewTest, ATouchShowsTheTooltipInTheOverlayHostFrames) {
  QQuickItem* card = visibleNamed(root(), QStringLiteral("chartCard_volume"));
  ASSERT_NE(card, nullptr);
  QQuickItem* chart = visibleNamed(card, QStringLiteral("seriesChart"));
  ASSERT_NE(chart, nullptr);
  // Two pixels from the right edge picks the last point, where a tooltip that was not held back
  // would run past the chart.
  QMetaObject::invokeMethod(chart, "touch", Q_ARG(double, chart->width() - 2));
  const QStringList lines = chart->property("tooltipLines").toStringList();
  ASSERT_EQ(lines.size(), 3) << "bucket, count, comparison count";
  // The range ends on 31 March 2025, so the last bucket is that month.
  EXPECT_EQ(lines[0], QString::fromUtf8("mars 2025"));
  // In the chart's coordinates, hence the comparison with its width.
  const QRectF rect = chart->property("tooltipRect").toRectF();
  EXPECT_LE(rect.right(), chart->width()) << "kept inside the chart";
  frame("tooltip-volume");
}

}  // namespace
}  // namespace tavrel::client::procedure_log::analytics

// The application lives in main, so that it goes before the exit handlers
// of Qt's own globals.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests ends here, before an application is created, so it needs no platform plugin
  // or display.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  // InitGoogleTest has already taken its own flags out of argv, so Qt sees what is left. The
  // application must exist before RUN_ALL_TESTS, because each fixture holds a QQuickView as a
  // member.
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
