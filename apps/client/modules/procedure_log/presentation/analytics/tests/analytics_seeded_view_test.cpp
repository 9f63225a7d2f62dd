// The dashboard's real view on the real core over the golden quarter (the
// analytics log, on 2025-03-31), driven by clicks and keys as a user does:
// the laboratory doughnut's chip over the old figures while the core's
// answer waits on the application's thread, then the narrowed figures;
// its unrecorded section filters the procedures without a laboratory,
// "Effacer les filtres" clears; with more laboratories than the doughnut
// keeps, "Autres" ignores clicks; the comparison menu's "Aucune
// comparaison" leaves one legend entry and no dashed series; the range
// picker, by keys, narrows the period; without a billing profile, "Définir
// le profil" saves one through its dialog and one new request prices the
// finance tab. Each case runs in a process of its own.
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "client/design_system/app_motion.h"
#include "client/foundation/bridge/port_registry.h"
#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/repositories/catalog_repository.h"
#include "client/foundation/repositories/local_changes.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/analytics/analytics_controller.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/share_chart_item.h"
#include "procedure_inputs.h"
#include "row_fields.h"
#include "seeded_core.h"

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace tavrel::client::procedure_log::analytics {
namespace {

using namespace bridge;
using testing::fields;

// The first visible item of that name, in item order.
QQuickItem* visibleNamed(QQuickItem* item, const QString& name) {
  if (item == nullptr || !item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = visibleNamed(child, name)) return found;
  return nullptr;
}

void visibleTexts(QQuickItem* item, QStringList& out) {
  if (item == nullptr || !item->isVisible() || item->opacity() == 0) return;
  if (qstrcmp(item->metaObject()->className(), "QQuickText") == 0)
    out << item->property("text").toString();
  for (QQuickItem* child : item->childItems()) visibleTexts(child, out);
}

template <class T>
T await(QFuture<T> future) {
  // An answer that never comes fails the case instead of blocking it.
  if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000) || future.isCanceled())
    throw std::runtime_error("the core did not answer");
  return future.result();
}

class AnalyticsSeededViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const QString failure = client::testing::openSeededCore(QStringLiteral("analytics"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }

  // The billing profile store the controller listens to; none here.
  virtual QObject* profileStore() { return nullptr; }

  void SetUp() override {
    controller_ = std::make_unique<AnalyticsController>(procedures_, profileStore());
    ASSERT_TRUE(folder_.isValid());
    QFile wrapper(folder_.filePath(QStringLiteral("Host.qml")));
    ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
    wrapper.write(
        "import QtQuick\nimport DesignSystem\nimport OrvaneProcedureLog\n"
        "Item {\n  property alias controller: view.controller\n"
        "  AnalyticsView { id: view; anchors.fill: parent }\n"
        "  OverlayHost { anchors.fill: parent }\n}\n");
    wrapper.close();
    view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent importer(view_.engine());
    importer.setData("import QtQuick\nimport DesignSystem\nQtObject {}", QUrl());
    std::unique_ptr<QObject> imported(importer.create());
    if (auto* motion = view_.engine()->singletonInstance<design_system::AppMotion*>(
            qmlTypeId("DesignSystem", 1, 0, "AppMotion")))
      motion->setForced(1);
    view_.setResizeMode(QQuickView::SizeRootObjectToView);
    view_.setInitialProperties({{"controller", QVariant::fromValue(controller_.get())}});
    view_.setSource(QUrl::fromLocalFile(wrapper.fileName()));
    ASSERT_EQ(view_.status(), QQuickView::Ready);
    view_.resize(1440, 1600);
    view_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    controller_->start();
    settled(1);
    ASSERT_TRUE(controller_->report().has_value()) << controller_->errorText().toStdString();
  }

  void TearDown() override { view_.close(); }

  // Waits until request number `requests` (or a later one) has left and
  // the answer to the latest is on view.
  void settled(quint64 requests) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return controller_->requests() >= requests &&
                 controller_->answered() == controller_->requests();
        },
        30000));
    QTest::qWait(50);
  }

  qint64 procedures() const { return controller_->report()->procedures().value(); }

  QStringList texts() {
    QStringList out;
    visibleTexts(view_.rootObject(), out);
    return out;
  }

  // The text of the first KPI card on view.
  QString firstKpi() {
    QQuickItem* value = visibleNamed(view_.rootObject(), QStringLiteral("kpiValue"));
    return value ? value->property("text").toString() : QString();
  }

  void click(QQuickItem* item, QPointF at) {
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(&view_, Qt::LeftButton, {}, item->mapToScene(at).toPoint());
  }

  // A click handed straight to the window, without a turn of the event
  // loop after it: whatever the core answers meanwhile stays queued on
  // the application's thread until the test lets the loop run.
  void clickWithoutEvents(QQuickItem* item, QPointF at) {
    ASSERT_NE(item, nullptr);
    const QPointF scene = item->mapToScene(at);
    const QPointF global = view_.mapToGlobal(scene.toPoint());
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, scene, scene, global, Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
      event.setTimestamp(++timestamp_);
      QCoreApplication::sendEvent(&view_, &event);
    }
  }

  // Waits, without running the event loop, until the core has posted
  // `count` more messages to the interface than `before`.
  static bool corePosted(uint64_t before, uint64_t count = 1) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (bridge::PortRegistry::instance().acceptedPosts() < before + count) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  ShareChartItem* laboratoryChart() {
    QQuickItem* card = visibleNamed(view_.rootObject(), QStringLiteral("chartCard_doughnut"));
    if (card == nullptr) return nullptr;
    return qobject_cast<ShareChartItem*>(visibleNamed(card, QStringLiteral("shareChart")));
  }

  // A click on the centre of the laboratory doughnut's section `index`.
  void clickLaboratory(int index) {
    ShareChartItem* chart = laboratoryChart();
    ASSERT_NE(chart, nullptr);
    click(chart, chart->centreOf(index));
  }

  std::shared_ptr<repositories::LocalChanges> changes_ =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<sync::SyncMonitor> monitor_ =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
  std::shared_ptr<repositories::CoreProcedureLogRepository> procedures_ =
      std::make_shared<repositories::CoreProcedureLogRepository>(monitor_, changes_);
  std::unique_ptr<AnalyticsController> controller_;
  QTemporaryDir folder_;
  QQuickView view_;
  ulong timestamp_ = 1000;
};

TEST_F(AnalyticsSeededViewTest, TheLaboratoryDoughnutFiltersTheQuarter) {
  EXPECT_EQ(controller_->range(), DateRange(CalendarDate(2025, 1, 1), CalendarDate(2025, 3, 31)));
  EXPECT_EQ(procedures(), 4);
  EXPECT_EQ(firstKpi(), QStringLiteral("4"));

  // "Labo" (procedure 1): the chip and the selection show at once, over
  // the old figures, and stay so once the core has answered, until the
  // application's thread takes the answer.
  ShareChartItem* chart = laboratoryChart();
  ASSERT_NE(chart, nullptr);
  const uint64_t posted = bridge::PortRegistry::instance().acceptedPosts();
  clickWithoutEvents(chart, chart->centreOf(0));
  ASSERT_EQ(controller_->filters().size(), 1u);
  EXPECT_EQ(controller_->requests(), 2u) << "the narrowed request has left";
  ASSERT_TRUE(corePosted(posted)) << "the core answers";
  QQuickItem* chip = visibleNamed(view_.rootObject(), QStringLiteral("filterChip0"));
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->property("label").toString(), QString::fromUtf8("Laboratoire\u202F: Labo"));
  EXPECT_FALSE(controller_->loading()) << "no spinner over a dashboard";
  EXPECT_EQ(procedures(), 4);
  EXPECT_EQ(firstKpi(), QStringLiteral("4")) << "the old figures under the new chip";
  chart = laboratoryChart();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->colorOf(0).alpha(), 255) << "the chosen section";
  EXPECT_LT(chart->colorOf(1).alpha(), 255) << "the others dimmed";
  settled(2);
  EXPECT_EQ(procedures(), 1);
  EXPECT_EQ(firstKpi(), QStringLiteral("1"));
  // A second click on the same section removes the filter.
  clickLaboratory(0);
  EXPECT_TRUE(controller_->filters().empty());
  EXPECT_EQ(visibleNamed(view_.rootObject(), QStringLiteral("filterChip0")), nullptr);
  settled(3);
  EXPECT_EQ(procedures(), 4);

  // "Non renseigné": the three procedures without a laboratory.
  clickLaboratory(1);
  settled(4);
  ASSERT_EQ(controller_->filters().size(), 1u);
  EXPECT_EQ(procedures(), 3);
  click(visibleNamed(view_.rootObject(), QStringLiteral("clearFilters")), QPointF(8, 8));
  EXPECT_TRUE(controller_->filters().empty());
  settled(5);
  EXPECT_EQ(procedures(), 4);
}

TEST_F(AnalyticsSeededViewTest, WithoutComparisonOneLegendEntryAndNoDashedSeries) {
  click(visibleNamed(view_.rootObject(), QStringLiteral("comparisonButtonWide")), QPointF(10, 10));
  QQuickItem* none = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (none = visibleNamed(view_.rootObject(), "comparisonItem0")) != nullptr; },
      2000));
  click(none, QPointF(10, 10));
  settled(2);
  EXPECT_EQ(controller_->comparison(), Comparison::none);
  const QStringList shown = texts();
  EXPECT_TRUE(shown.contains(QString::fromUtf8("Période sélectionnée")));
  EXPECT_FALSE(shown.contains(QString::fromUtf8("Période de comparaison")));
  QQuickItem* card = visibleNamed(view_.rootObject(), QStringLiteral("chartCard_volume"));
  QQuickItem* chart = visibleNamed(card, QStringLiteral("seriesChart"));
  ASSERT_NE(chart, nullptr);
  QVariantMap drawn;
  QMetaObject::invokeMethod(chart, "geometry", Q_RETURN_ARG(QVariantMap, drawn));
  EXPECT_FALSE(drawn.value("comparison").toBool());
  EXPECT_EQ(drawn.value("values").toList().size(), 1) << "the period's series alone";
}

TEST_F(AnalyticsSeededViewTest, TheRangePickerByKeysNarrowsThePeriod) {
  QQuickItem* chip = visibleNamed(view_.rootObject(), QStringLiteral("customPeriodChip"));
  click(chip, QPointF(10, 10));
  QQuickItem* start = view_.rootObject()->findChild<QQuickItem*>("rangeStartDialog");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return start->property("opened").toBool(); }, 2000));
  // From 1 January, one day on; from 31 March, a week back.
  QTest::keyClick(&view_, Qt::Key_Right);
  QTest::keyClick(&view_, Qt::Key_Return);
  QQuickItem* end = view_.rootObject()->findChild<QQuickItem*>("rangeEndDialog");
  ASSERT_TRUE(QTest::qWaitFor([&] { return end->property("opened").toBool(); }, 2000));
  QTest::keyClick(&view_, Qt::Key_Up);
  QTest::keyClick(&view_, Qt::Key_Return);
  settled(2);
  EXPECT_EQ(controller_->range(), DateRange(CalendarDate(2025, 1, 2), CalendarDate(2025, 3, 24)));
  EXPECT_EQ(controller_->presetIndex(), -1);
  // Procedures 3 and 4 (14 and 20 February) are left.
  EXPECT_EQ(procedures(), 2);
}

// The golden quarter and seven more laboratories, one procedure each on
// 1 March: of the eight laboratories the doughnut keeps six ("Labo",
// "Labo 1" … "Labo 5") and groups "Labo 6" and "Labo 7" as "Autres".
class AnalyticsSeededLaboratoriesTest : public AnalyticsSeededViewTest {
 protected:
  static void SetUpTestSuite() {
    AnalyticsSeededViewTest::SetUpTestSuite();
    if (HasFatalFailure()) return;
    auto monitor =
        std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
    repositories::CoreProcedureLogRepository procedures(
        monitor, std::make_shared<repositories::LocalChanges>());
    repositories::CoreCatalogRepository catalogs;
    for (int n = 1; n <= 7; ++n) {
      const auto lab = await(
          catalogs.ensure(CatalogKind::laboratory, QStringLiteral("Labo %1").arg(n), std::nullopt));
      ASSERT_TRUE(lab) << describe(lab.error()).toStdString();
      const auto saved = await(procedures.save(
          *procedures.newProcedureId(),
          testing::procedure(QDate(2025, 3, 1), lab->id(), std::nullopt, std::nullopt)));
      ASSERT_TRUE(saved) << describe(saved.error()).toStdString();
    }
  }
};

TEST_F(AnalyticsSeededLaboratoriesTest, OthersIgnoresClicksOnItsSectionAndItsLegendRow) {
  ASSERT_EQ(procedures(), 11);
  ShareChartItem* chart = laboratoryChart();
  ASSERT_NE(chart, nullptr);
  QStringList labels;
  for (const QVariant& item : chart->items()) labels << fields(item).value("label").toString();
  ASSERT_EQ(labels, (QStringList{"Labo", "Labo 1", "Labo 2", "Labo 3", "Labo 4", "Labo 5", "Autres",
                                 QString::fromUtf8("Non renseigné")}));

  const quint64 before = controller_->requests();
  clickLaboratory(6);
  QQuickItem* legend = visibleNamed(view_.rootObject(), QStringLiteral("doughnutLegend"));
  ASSERT_NE(legend, nullptr);
  ASSERT_GE(legend->height(), 7 * 28) << "the row of \"Autres\" is in view";
  click(legend, QPointF(40, 6 * 28 + 14));
  QTest::qWait(200);
  EXPECT_TRUE(controller_->filters().empty());
  EXPECT_EQ(controller_->requests(), before) << "no request for the group";
  EXPECT_EQ(visibleNamed(view_.rootObject(), QStringLiteral("filterChip0")), nullptr);

  // The laboratory beside it filters by its section; the narrowed
  // doughnut holds it alone, and its legend row takes the filter off.
  clickLaboratory(5);
  settled(before + 1);
  ASSERT_EQ(controller_->filters().size(), 1u);
  EXPECT_EQ(fields(controller_->filterChips().at(0)).value("label").toString(),
            QString::fromUtf8("Laboratoire\u202F: Labo 5"));
  EXPECT_EQ(procedures(), 1);
  click(visibleNamed(view_.rootObject(), QStringLiteral("doughnutLegend")), QPointF(40, 14));
  EXPECT_TRUE(controller_->filters().empty());
  settled(before + 2);
  EXPECT_EQ(procedures(), 11);
}

// The golden quarter without a billing profile, with the store that the
// interface's screens share.
class AnalyticsSeededNoProfileTest : public AnalyticsSeededViewTest {
 protected:
  static void SetUpTestSuite() {
    const QString failure = client::testing::openSeededCore(QStringLiteral("analytics"), false);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }

  QObject* profileStore() override { return store_.get(); }

  void SetUp() override {
    store_ = std::make_unique<billing::BillingProfileStore>(
        std::make_shared<repositories::CoreBillingRepository>(monitor_, changes_));
    // The store's first refresh notifies too; the dashboard starts after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store_->profile().has_value(); }, 30000));
    AnalyticsSeededViewTest::SetUp();
  }

  // The first visible item whose `label` is `label`.
  static QQuickItem* labelled(QQuickItem* item, const QString& label) {
    if (item == nullptr || !item->isVisible()) return nullptr;
    if (item->property("label").toString() == label) return item;
    for (QQuickItem* child : item->childItems())
      if (QQuickItem* found = labelled(child, label)) return found;
    return nullptr;
  }

  std::unique_ptr<billing::BillingProfileStore> store_;
};

TEST_F(AnalyticsSeededNoProfileTest, DefiningTheProfileSavesItAndAsksOnceMore) {
  controller_->chooseSection(static_cast<int>(AnalyticsSection::finance));
  QTest::qWait(50);
  ASSERT_FALSE(controller_->report()->finance().profileSet());
  EXPECT_EQ(firstKpi(), QString::fromUtf8("—")) << "Honoraires";
  const quint64 before = controller_->requests();

  click(visibleNamed(view_.rootObject(), QStringLiteral("defineProfile")), QPointF(10, 10));
  QQuickItem* sector = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (sector = visibleNamed(view_.rootObject(), "profileSector")) != nullptr; },
      2000))
      << "the billing-profile dialog opens";
  QQuickItem* save = labelled(view_.rootObject(), QStringLiteral("Enregistrer"));
  ASSERT_NE(save, nullptr);
  // No sector yet: "Enregistrer" does nothing.
  click(save, QPointF(10, 10));
  QTest::qWait(100);
  EXPECT_EQ(controller_->requests(), before);
  // The sector's menu, its first entry by Enter, then "Enregistrer".
  click(sector, QPointF(20, 10));
  QQuickItem* menu = sector->findChild<QQuickItem*>(QStringLiteral("selectMenu"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 2000));
  QTest::keyClick(&view_, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("opened").toBool(); }, 2000));
  click(save, QPointF(10, 10));

  settled(before + 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller_->report()->finance().profileSet(); }, 30000))
      << "the new report is priced";
  QTest::qWait(300);
  EXPECT_EQ(controller_->requests(), before + 1) << "one new request";
  ASSERT_TRUE(store_->hasProfile());
  EXPECT_EQ(visibleNamed(view_.rootObject(), QStringLiteral("profileSector")), nullptr)
      << "the dialog closed";
  EXPECT_EQ(visibleNamed(view_.rootObject(), QStringLiteral("defineProfile")), nullptr);
  EXPECT_NE(firstKpi(), QString::fromUtf8("—"));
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
