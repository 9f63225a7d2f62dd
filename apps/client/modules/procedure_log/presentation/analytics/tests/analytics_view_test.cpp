// The dashboard's real view, offscreen, over a controller whose report the
// test gives: every tab renders without a QML warning in both themes at
// two widths, the breakpoints move the comparison menu and the margins, a
// click on a doughnut section filters and dims the others, "Autres"
// ignores clicks, and the painted pixels match the geometry. Frames are
// compared with the references in tests/reference/.
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "answered_repository.h"
#include "client/design_system/app_motion.h"
#include "client/design_system/app_palette.h"
#include "client/foundation/timing/manual_clock.h"
#include "client/modules/procedure_log/presentation/analytics/analytics_controller.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/axis_scale.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/chart_metrics.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/share_chart_item.h"
#include "client/testing/screen_check/screen_check.h"

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace tavrel::client::procedure_log::analytics {
namespace {

using namespace testing;

// Never destroyed: the application may still log while it goes at exit.
QStringList& qmlWarnings() {
  static auto* warnings = new QStringList;
  return *warnings;
}

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) qmlWarnings().append(message);
}

QQuickItem* find(QQuickItem* root, const QString& name) {
  return root->findChild<QQuickItem*>(name);
}

// The first visible item of that name, in item order.
QQuickItem* visibleNamed(QQuickItem* item, const QString& name) {
  if (!item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = visibleNamed(child, name)) return found;
  return nullptr;
}

bool near(QColor a, QColor b, int tolerance = 6) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor over(QColor top, double opacity, QColor under) {
  return QColor::fromRgbF(top.redF() * opacity + under.redF() * (1 - opacity),
                          top.greenF() * opacity + under.greenF() * (1 - opacity),
                          top.blueF() * opacity + under.blueF() * (1 - opacity));
}

class AnalyticsViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { qInstallMessageHandler(collect); }
  static void TearDownTestSuite() { qInstallMessageHandler(nullptr); }

  void SetUp() override {
    qmlWarnings().clear();
    repository_ = std::make_shared<AnsweredRepository>();
    controller_ = std::make_unique<AnalyticsController>(repository_, nullptr, clock_);
    controller_->start();
    answer(repository_->ranges.at(0), Result<DateRange>(range(2025, 3, 31)));
    answer(repository_->reports.at(0), Result<AnalyticsReport>(dashboardReport(3, true, true)));

    ASSERT_TRUE(folder_.isValid());
    QFile wrapper(folder_.filePath(QStringLiteral("Host.qml")));
    ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
    wrapper.write(
        "import QtQuick\nimport DesignSystem\nimport OrvaneProcedureLog\n"
        "Item {\n  property alias controller: view.controller\n"
        "  AnalyticsView { id: view; objectName: \"analyticsView\"; anchors.fill: parent }\n"
        "  OverlayHost { anchors.fill: parent }\n}\n");
    wrapper.close();
    view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Stills: no motion, so every frame shows the final geometry. The
    // module's types exist once something imports it.
    QQmlComponent importer(view_.engine());
    importer.setData("import QtQuick\nimport DesignSystem\nQtObject {}", QUrl());
    std::unique_ptr<QObject> imported(importer.create());
    auto* motion = view_.engine()->singletonInstance<design_system::AppMotion*>(
        qmlTypeId("DesignSystem", 1, 0, "AppMotion"));
    ASSERT_NE(motion, nullptr);
    motion->setForced(1);
    view_.setResizeMode(QQuickView::SizeRootObjectToView);
    view_.setInitialProperties({{"controller", QVariant::fromValue(controller_.get())}});
    view_.setSource(QUrl::fromLocalFile(wrapper.fileName()));
    ASSERT_EQ(view_.status(), QQuickView::Ready) << qPrintable(qmlWarnings().join('\n'));
    resize(1440, 900);
    view_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
  }

  void TearDown() override { view_.close(); }

  void resize(int width, int height) {
    view_.resize(width, height);
    QTest::qWait(30);
  }

  design_system::AppPalette* palette() {
    const int id = qmlTypeId("DesignSystem", 1, 0, "AppPalette");
    return view_.engine()->singletonInstance<design_system::AppPalette*>(id);
  }

  // The current frame once the window stands still, compared with its
  // reference (and kept beside it).
  QImage frame(const char* name) {
    const QImage image = screen_check::settledGrab(&view_);
    EXPECT_TRUE(screen_check::matchesReference(image, QString::fromLatin1(name))) << name;
    return image;
  }

  QQuickItem* root() { return view_.rootObject(); }

  timing::ManualClock clock_;
  std::shared_ptr<AnsweredRepository> repository_;
  std::unique_ptr<AnalyticsController> controller_;
  QTemporaryDir folder_;
  QQuickView view_;
};

TEST_F(AnalyticsViewTest, EveryTabRendersInBothThemesAtBothWidthsFrames) {
  const char* tabs[] = {"activity", "finance", "quality"};
  for (const bool dark : {false, true}) {
    palette()->switchTo(dark, false);
    for (const int width : {1440, 899}) {
      resize(width, 900);
      for (int tab = 0; tab < 3; ++tab) {
        controller_->chooseSection(tab);
        const QString name = QStringLiteral("page-%1-%2-%3")
                                 .arg(QString::fromLatin1(tabs[tab]), dark ? "dark" : "light")
                                 .arg(width);
        frame(name.toLatin1().constData());
        EXPECT_TRUE(qmlWarnings().isEmpty())
            << qPrintable(name) << ": " << qPrintable(qmlWarnings().join('\n'));
        qmlWarnings().clear();
      }
    }
  }
  palette()->switchTo(false, false);
}

// The finance tab of a report without a billing profile, then a dashboard
// whose first request failed: its error text in place of the sections.
TEST_F(AnalyticsViewTest, WithoutAProfileAndAfterAFailedFirstRequestFrames) {
  controller_->selectPreset(TimeframePreset::yearToDate);
  answer(repository_->ranges.at(1), Result<DateRange>(range(2025, 3, 31)));
  answer(repository_->reports.at(1), Result<AnalyticsReport>(dashboardReport(3, true, false)));
  controller_->chooseSection(1);
  for (const bool dark : {false, true}) {
    palette()->switchTo(dark, false);
    frame(dark ? "page-finance-no-profile-dark" : "page-finance-no-profile-light");
  }
  palette()->switchTo(false, false);

  auto failing = std::make_shared<AnsweredRepository>();
  AnalyticsController failed(failing, nullptr, clock_);
  failed.start();
  answer(failing->ranges.at(0), Result<DateRange>(range(2025, 3, 31)));
  answer(failing->reports.at(0), Result<AnalyticsReport>(tavrel::make_unexpected(storageError())));
  ASSERT_FALSE(failed.errorText().isEmpty());
  root()->setProperty("controller", QVariant::fromValue(&failed));
  for (const bool dark : {false, true}) {
    palette()->switchTo(dark, false);
    frame(dark ? "page-error-dark" : "page-error-light");
  }
  palette()->switchTo(false, false);
  QStringList shown;
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    if (!item->isVisible()) return;
    if (qstrcmp(item->metaObject()->className(), "QQuickText") == 0)
      shown << item->property("text").toString();
    for (QQuickItem* child : item->childItems()) walk(child);
  };
  walk(root());
  EXPECT_TRUE(shown.contains(failed.errorText())) << qPrintable(shown.join('|'));
  root()->setProperty("controller", QVariant::fromValue(controller_.get()));
  EXPECT_TRUE(qmlWarnings().isEmpty()) << qPrintable(qmlWarnings().join('\n'));
}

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

TEST_F(AnalyticsViewTest, ADoughnutSectionFiltersAndDimsTheOthersFrames) {
  resize(1440, 1600);
  QQuickItem* card = visibleNamed(root(), QStringLiteral("chartCard_doughnut"));
  ASSERT_NE(card, nullptr);
  auto* chart = qobject_cast<ShareChartItem*>(visibleNamed(card, QStringLiteral("shareChart")));
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->kind(), QStringLiteral("doughnut"));

  // "Autres" (position 2) ignores the click.
  // The cards are made again on each change: the chart is looked up anew.
  const auto click = [&](int index) {
    QQuickItem* now = visibleNamed(root(), QStringLiteral("chartCard_doughnut"));
    ASSERT_NE(now, nullptr);
    auto* current = qobject_cast<ShareChartItem*>(visibleNamed(now, QStringLiteral("shareChart")));
    ASSERT_NE(current, nullptr);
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
  EXPECT_EQ(chip->property("label").toString(), QString::fromUtf8("Laboratoire\u202F: Zimmer"));
  card = visibleNamed(root(), QStringLiteral("chartCard_doughnut"));
  chart = qobject_cast<ShareChartItem*>(visibleNamed(card, QStringLiteral("shareChart")));
  ASSERT_NE(chart, nullptr);
  const QImage image = frame("filtered-laboratory");
  const QColor surface = palette()->surface();
  const QPointF dimmed = chart->mapToScene(chart->centreOf(1));
  EXPECT_NEAR(chart->colorOf(1).alphaF(), metrics::kDimmedOpacity, 0.01);
  EXPECT_TRUE(near(image.pixelColor(dimmed.toPoint()),
                   over(chart->colorOf(1), chart->colorOf(1).alphaF(), surface)))
      << qPrintable(image.pixelColor(dimmed.toPoint()).name());
  const QPointF selected = chart->mapToScene(chart->centreOf(0));
  EXPECT_EQ(image.pixelColor(selected.toPoint()).rgb(), chart->colorOf(0).rgb());

  // The narrowed report arrives; a second click removes the filter.
  ASSERT_EQ(repository_->reports.size(), 2u);
  answer(repository_->reports.at(1), Result<AnalyticsReport>(dashboardReport(3, true, true)));
  card = visibleNamed(root(), QStringLiteral("chartCard_doughnut"));
  chart = qobject_cast<ShareChartItem*>(visibleNamed(card, QStringLiteral("shareChart")));
  click(0);
  EXPECT_TRUE(controller_->filters().empty());
  EXPECT_EQ(visibleNamed(root(), QStringLiteral("filterChip0")), nullptr);

  // "Effacer les filtres" empties the list at once.
  click(0);
  click(1);
  ASSERT_EQ(controller_->filters().size(), 1u) << "one laboratory at a time";
  QQuickItem* clear = visibleNamed(root(), QStringLiteral("clearFilters"));
  ASSERT_NE(clear, nullptr);
  QTest::mouseClick(&view_, Qt::LeftButton, {}, clear->mapToScene(QPointF(8, 8)).toPoint());
  EXPECT_TRUE(controller_->filters().empty());
}

// Each chart alone in its states, in one frame: empty, all zeros, one
// item selected, 1, 16, 17 and 20 points, with a comparison, and the
// 20-point chart's tooltip drawn in the gallery's own overlay host.
TEST_F(AnalyticsViewTest, ChartGalleryFrames) {
  QFile gallery(folder_.filePath(QStringLiteral("Gallery.qml")));
  ASSERT_TRUE(gallery.open(QIODevice::WriteOnly));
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
  view_.setInitialProperties({});
  view_.setSource(QUrl::fromLocalFile(gallery.fileName()));
  QStringList errors;
  for (const QQmlError& error : view_.errors()) errors.append(error.toString());
  ASSERT_EQ(view_.status(), QQuickView::Ready) << qPrintable(errors.join('\n'));
  resize(1240, 720);
  const auto drawn = [&](const char* name) {
    QVariantMap map;
    QMetaObject::invokeMethod(find(root(), QString::fromLatin1(name)), "geometry",
                              Q_RETURN_ARG(QVariantMap, map));
    return map;
  };
  EXPECT_TRUE(drawn("sixteen").value("dots").toBool());
  EXPECT_FALSE(drawn("seventeen").value("dots").toBool());
  EXPECT_EQ(drawn("twenty").value("labels").toList(), (QVariantList{0, 3, 6, 9, 12, 15, 18}));
  EXPECT_DOUBLE_EQ(drawn("twenty").value("barWidth").toDouble(), 360.0 / 20 / 2.4);
  EXPECT_EQ(drawn("empty").value("values").toList().at(0).toList().size(), 0);
  QQuickItem* twenty = find(root(), QStringLiteral("twenty"));
  QMetaObject::invokeMethod(twenty, "touch", Q_ARG(double, 200.0));
  EXPECT_EQ(twenty->property("tooltipLines").toStringList().size(), 4) << "both bars of the point";
  const QImage image = frame("chart-gallery");
  // The tooltip is drawn in the frame: its background, inside its padding,
  // is the text colour.
  const QRectF tip = twenty->property("tooltipRect").toRectF();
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
  const QVariantList plot = drawn.value("plot").toList();
  const QRectF plotRect(plot[0].toDouble(), plot[1].toDouble(), plot[2].toDouble(),
                        plot[3].toDouble());
  const QVariantList main = drawn.value("values").toList().at(0).toList();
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
  const QColor gap = over(palette()->primary(), metrics::kAreaOpacity, palette()->surface());
  int dashes = 0, gaps = 0;
  const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
  for (double d = 10; d < length - 10; d += 1) {
    const QPointF at = from + (to - from) * (d / length);
    const QColor pixel = image.pixelColor(chart->mapToScene(at).toPoint());
    if (near(pixel, palette()->textMuted(), 40))
      ++dashes;
    else if (near(pixel, gap, 6) || near(pixel, palette()->surface(), 6))
      ++gaps;
  }
  EXPECT_GT(gaps, 0) << "the gaps show the surface";
  EXPECT_GT(dashes, gaps) << dashes << " dash pixels, " << gaps << " gap pixels";
  // Under the plot's top grid line, away from the series, is the surface.
  const QPointF blank(plotRect.left() + 3, plotRect.top() + 6);
  EXPECT_TRUE(near(image.pixelColor(chart->mapToScene(blank).toPoint()), palette()->surface()));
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

TEST_F(AnalyticsViewTest, ATouchShowsTheTooltipInTheOverlayHostFrames) {
  QQuickItem* card = visibleNamed(root(), QStringLiteral("chartCard_volume"));
  ASSERT_NE(card, nullptr);
  QQuickItem* chart = visibleNamed(card, QStringLiteral("seriesChart"));
  ASSERT_NE(chart, nullptr);
  QMetaObject::invokeMethod(chart, "touch", Q_ARG(double, chart->width() - 2));
  const QStringList lines = chart->property("tooltipLines").toStringList();
  ASSERT_EQ(lines.size(), 3) << "bucket, count, comparison count";
  EXPECT_EQ(lines[0], QString::fromUtf8("mars 2025"));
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
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
