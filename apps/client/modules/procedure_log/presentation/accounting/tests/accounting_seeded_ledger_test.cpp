// The accounting page's detailed ledger on the real core over 20,000
// procedures (the benchmark log, 2024 and 2025), by year, on 2025-12-31:
// the list makes its lines only as they come into view (at most 80 at any
// time) and still reaches the last one.
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include "client/foundation/repositories/local_changes.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/modules/procedure_log/presentation/accounting/accounting_controller.h"
#include "client/modules/procedure_log/presentation/accounting/tests/page_host.h"
#include "seeded_core.h"

// Keeps the static QML plugins in the binary so that the page's imports resolve.
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace tavrel::client::accounting {
namespace {

using namespace bridge;

constexpr auto kPage = "presentation/accounting/AccountingPage.qml";
constexpr int kMostDelegates = 80;

// The visible ListView of the page (the ledger, once the detail shows).
QQuickItem* ledger(QQuickItem* item) {
  // Turns away from a hidden item with everything under it, so a list on the tab that isn't shown
  // is never taken for the ledger.
  if (item == nullptr || !item->isVisible()) return nullptr;
  // Matched by class name, because the C++ class behind ListView is not part of Qt's public
  // headers.
  if (item->inherits("QQuickListView")) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = ledger(child)) return found;
  return nullptr;
}

// The lines the list holds at this moment (its header aside), pooled or not.
int delegates(QQuickItem* list) {
  auto* content = list->property("contentItem").value<QQuickItem*>();
  int lines = 0;
  // The lines are the Loader children of the list's content item; counting only those leaves out
  // the header and whatever else lives there.
  for (QQuickItem* child : content->childItems())
    if (child->inherits("QQuickLoader")) ++lines;
  return lines;
}

class AccountingSeededLedgerTest : public ::testing::Test {
 protected:
  // Opens the seeded core once for the whole suite, as filling it for each test would be slow. An
  // empty string means success, otherwise it holds the reason.
  static void SetUpTestSuite() {
    const QString failure = client::testing::openSeededCore(QStringLiteral("bench-20000"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }

  // Waits up to two minutes for the load, then 50 ms more so that events still queued are handled.
  static void settle(const AccountingController& controller) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller.loading(); }, 120000));
    QTest::qWait(50);
  }

  // Declared before `procedures_`, which is built from them: members are initialised in the order
  // of their declaration.
  std::shared_ptr<repositories::LocalChanges> changes_ =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<sync::SyncMonitor> monitor_ =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
  std::shared_ptr<repositories::CoreProcedureLogRepository> procedures_ =
      std::make_shared<repositories::CoreProcedureLogRepository>(monitor_, changes_);
};

TEST_F(AccountingSeededLedgerTest, TheDetailByYearMakesFewLinesAndReachesTheLast) {
  auto controller = std::make_unique<AccountingController>(
      std::make_shared<repositories::CoreAccountingRepository>(), procedures_, nullptr, nullptr);
  settle(*controller);
  // From 1 January 2024 (its reload is the grouping's too), by year.
  controller->chooseStart(QDate(2024, 1, 1));
  auto grouped = controller->setGrouping(AccountingGrouping::year);
  // Waits on the future, because `loading` stays false while a report is shown and would not
  // reveal this reload.
  ASSERT_TRUE(QTest::qWaitFor([&] { return grouped.isFinished(); }, 120000));
  settle(*controller);
  EXPECT_EQ(controller->start(), QDate(2024, 1, 1));
  ASSERT_TRUE(controller->report()) << controller->errorText().toStdString();
  ASSERT_EQ(controller->report()->groups()->size(), 2u) << "2024 and 2025";
  const auto procedures = controller->report()->totals().procedures();
  // Makes sure the ledger is long enough for the limit of 80 lines to mean something.
  EXPECT_GT(procedures, 10000u);

  client::testing::PageHost host(kPage, controller.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  controller->chooseTab(int(AccountingTab::detail));
  QTest::qWait(100);
  QQuickItem* list = ledger(host.page());
  ASSERT_NE(list, nullptr);
  const int rows = list->property("count").toInt();
  // Each of the two years has a line of its own besides its procedures, hence the 2.
  EXPECT_EQ(rows, int(procedures) + 2) << "a line per procedure and per year";
  EXPECT_GT(delegates(list), 0);
  EXPECT_LE(delegates(list), kMostDelegates);

  // Called by name, like `itemAtIndex` below, since the list is known here only as a QQuickItem.
  QMetaObject::invokeMethod(list, "positionViewAtEnd");
  QTest::qWait(100);
  EXPECT_TRUE(list->property("atYEnd").toBool());
  QQuickItem* last = nullptr;
  QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, last),
                            Q_ARG(int, rows - 1));
  // `itemAtIndex` gives null for a line that has not been made, so this shows that the jump really
  // created the last one.
  ASSERT_NE(last, nullptr) << "the last line is made";
  EXPECT_TRUE(last->isVisible());
  // Checked again after the jump, so that lines left behind at the top can't pile up unnoticed.
  EXPECT_LE(delegates(list), kMostDelegates);
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace tavrel::client::accounting

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no window, so it is done before the application is created and works
  // where no display platform can start.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
