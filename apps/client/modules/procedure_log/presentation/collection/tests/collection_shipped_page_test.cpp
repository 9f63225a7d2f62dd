// The collection desk's acts on the real core with the CCAM tables it
// ships, on 2025-04-30: a sector-1 surgeon's procedure of 2025-04-15 holds
// NFFC004 coded with K, priced in grid 3, and BAFA016, which no grid of the
// tables prices. What the panel shows for each act is read from its items:
// the amount or "—" with the tooltip "Tarif non calculé", and the K badge
// with K's name as its tooltip, wrapped within the window. For a surgeon
// outside the convention, whose profile reaches no grid, NFFC004 reads "—"
// as well. Whatever the grid, each act row carries the act's name from the
// tables, not its bare code. Each case runs in a process of its own under a
// fixed date; its frame is kept in $TAVREL_SCREENSHOT_DIR.
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <functional>

#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/repositories/collection_repository.h"
#include "client/foundation/repositories/local_changes.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/modules/procedure_log/presentation/accounting/tests/page_host.h"
#include "client/modules/procedure_log/presentation/collection/collection_controller.h"
#include "client/modules/procedure_log/presentation/collection/collection_rows.h"
#include "client/testing/screen_check/screen_check.h"
#include "seeded_core.h"

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace tavrel::client::collection {
namespace {

using namespace bridge;

constexpr auto kPage = "presentation/collection/CollectionPage.qml";
constexpr int kAnswerMs = 30000;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// What the panel shows for one act.
struct ShownAct {
  QString amount;
  QString amountTooltip;
  QQuickItem* badge = nullptr;
};

class CollectionShippedPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const QString failure = client::testing::openSeededCore(QStringLiteral("shipped"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }

  // The acts of the opened procedure as the panel shows them, by code.
  static QMap<QString, ShownAct> shownActs(QQuickItem* page) {
    QMap<QString, ShownAct> acts;
    const std::function<void(QQuickItem*, QString)> walk = [&](QQuickItem* item, QString code) {
      if (!item->isVisible()) return;
      if (QByteArray(item->metaObject()->className()).startsWith("ListRow") &&
          !item->property("code").toString().isEmpty())
        code = item->property("code").toString();
      if (!code.isEmpty()) {
        if (item->objectName() == QLatin1String("collectionActAmount")) {
          acts[code].amount = item->property("text").toString();
          if (auto* tip = item->findChild<QObject*>(QStringLiteral("collectionActAmountTip")))
            acts[code].amountTooltip = tip->property("text").toString();
        }
        if (item->objectName() == QLatin1String("collectionModifierBadge")) acts[code].badge = item;
      }
      for (QQuickItem* child : item->childItems()) walk(child, code);
    };
    walk(page, QString());
    return acts;
  }

  // Opens the log's one procedure and waits until the panel shows its two
  // acts.
  void openTheProcedure(CollectionController& desk, client::testing::PageHost& host) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return desk.listing() && !desk.listing()->rows()->empty() && !desk.loading(); },
        kAnswerMs));
    const QString id = desk.listing()->rows()->front().procedureId();
    desk.open(id);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return desk.openedIdText() == id && shownActs(host.page()).size() == 2; }, kAnswerMs))
        << "acts shown: " << shownActs(host.page()).keys().join(u',').toStdString();
  }

  // Each act row's title is the act's name in the shipped tables, priced or
  // not.
  static void expectNamesFromTheTables(QQuickItem* page) {
    const QMap<QString, QString> names = {
        {QStringLiteral("NFFC004"),
         T(u"Méniscectomie latérale ou médiale du genou, par arthroscopie")},
        {QStringLiteral("BAFA016"),
         T(u"Résection graisseuse unilatérale des paupières, par abord conjonctival")},
    };
    QMap<QString, QString> shown;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      if (QByteArray(item->metaObject()->className()).startsWith("ListRow") &&
          names.contains(item->property("code").toString()))
        shown[item->property("code").toString()] = item->property("title").toString();
      for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(page);
    for (auto name = names.begin(); name != names.end(); ++name)
      EXPECT_EQ(shown.value(name.key()).toStdString(), name.value().toStdString())
          << name.key().toStdString();
  }

  std::shared_ptr<repositories::LocalChanges> changes_ =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<sync::SyncMonitor> monitor_ =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
  std::shared_ptr<repositories::CoreProcedureLogRepository> procedures_ =
      std::make_shared<repositories::CoreProcedureLogRepository>(monitor_, changes_);
  std::shared_ptr<repositories::CoreCollectionRepository> collection_ =
      std::make_shared<repositories::CoreCollectionRepository>(changes_);
};

TEST_F(CollectionShippedPageTest, AnActNoGridPricesReadsUncalculatedAndTheModifierTellsItsName) {
  auto desk = std::make_unique<CollectionController>(collection_, procedures_);
  client::testing::PageHost host(kPage, desk.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window()));
  openTheProcedure(*desk, host);

  const QMap<QString, ShownAct> acts = shownActs(host.page());
  const ShownAct priced = acts.value(QStringLiteral("NFFC004"));
  EXPECT_TRUE(priced.amount.endsWith(T(u"\u00A0€"))) << priced.amount.toStdString();
  EXPECT_EQ(priced.amountTooltip, QString()) << "a priced act has no tooltip";
  const ShownAct unpriced = acts.value(QStringLiteral("BAFA016"));
  EXPECT_EQ(unpriced.amount, T(u"—"));
  EXPECT_EQ(unpriced.amountTooltip, T(u"Tarif non calculé"));
  EXPECT_EQ(unpriced.badge, nullptr);
  expectNamesFromTheTables(host.page());

  // The K badge, hovered, shows the name the tables give K in grid 3.
  QQuickItem* badge = priced.badge;
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->property("label").toString(), QStringLiteral("K"));
  QString name;
  for (const QVariant& act : desk->actRows()) {
    const auto row = act.value<CollectionActRow>();
    if (row.code != QStringLiteral("NFFC004")) continue;
    for (const QVariant& modifier : row.modifiers)
      name = modifier.value<AppliedModifierBadge>().label;
  }
  EXPECT_TRUE(name.startsWith(T(u"Majoration pour les actes d’accouchement")) ||
              name.startsWith(T(u"Majoration pour les actes d'accouchement")))
      << name.toStdString();
  const QPointF centre = badge->mapToScene(QPointF(badge->width() / 2, badge->height() / 2));
  QTest::mouseMove(&host.window(), centre.toPoint());
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.shows(name); }, 5000));
  // The long name wraps inside the window instead of running off it.
  QQuickItem* tip = nullptr;
  const std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
    if (item->property("text").toString() == name &&
        QByteArray(item->metaObject()->className()).startsWith("QQuickText"))
      tip = item;
    for (QQuickItem* child : item->childItems()) find(child);
  };
  find(host.window().contentItem());
  ASSERT_NE(tip, nullptr);
  const QRectF bubble = tip->mapRectToScene(QRectF(0, 0, tip->width(), tip->height()));
  EXPECT_GE(bubble.left(), 0);
  EXPECT_LE(bubble.right(), host.window().width());
  EXPECT_GT(tip->property("lineCount").toInt(), 1);
  EXPECT_TRUE(screen_check::keepFrame(&host.window(), QStringLiteral("collection-shipped-acts")));
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

TEST_F(CollectionShippedPageTest, OutsideTheConventionNoActIsPriced) {
  repositories::CoreBillingRepository billing(monitor_, changes_);
  const auto saved = [&] {
    auto future = billing.updateProfile(BillingProfile(
        Specialty::surgeryObstetrics, ConventionSector::notContracted, PracticeOption::none));
    (void)QTest::qWaitFor([&] { return future.isFinished(); }, kAnswerMs);
    return future.isFinished() && static_cast<bool>(future.result());
  }();
  ASSERT_TRUE(saved);
  auto desk = std::make_unique<CollectionController>(collection_, procedures_);
  client::testing::PageHost host(kPage, desk.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  openTheProcedure(*desk, host);

  const QMap<QString, ShownAct> acts = shownActs(host.page());
  for (const QString& code : {QStringLiteral("NFFC004"), QStringLiteral("BAFA016")}) {
    SCOPED_TRACE(code.toStdString());
    EXPECT_EQ(acts.value(code).amount, T(u"—"));
    EXPECT_EQ(acts.value(code).amountTooltip, T(u"Tarif non calculé"));
  }
  expectNamesFromTheTables(host.page());
  EXPECT_TRUE(screen_check::keepFrame(&host.window(),
                                      QStringLiteral("collection-shipped-acts-not-contracted")));
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace tavrel::client::collection

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
