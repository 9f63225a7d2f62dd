// The collection desk's controller on the real core over the accounting
// log (E1 to E5) on 2025-04-30: "70" and Enter at once open E2 with a CCAM
// draft of 70 €, the payment is recorded (the procedure's record shows it)
// and undone, also once the desk is gone; "999" matches nothing; a name
// search finds its row. Each case runs in a process of its own under a
// fixed date.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <stdexcept>

#include "client/foundation/repositories/collection_repository.h"
#include "client/foundation/repositories/local_changes.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/modules/procedure_log/presentation/collection/collection_controller.h"
#include "seeded_core.h"

namespace tavrel::client::collection {
namespace {

using namespace bridge;

// E2 of the log: act A at 120.00 with 50.00 paid as CCAM.
const QString kE2 = QStringLiteral("60000000-0000-4000-8000-000000000002");

template <class T>
T await(QFuture<T> future) {
  // An answer that never comes fails the case instead of blocking it.
  if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000) || future.isCanceled())
    throw std::runtime_error("the core did not answer");
  return future.result();
}

void await(QFuture<void> future) {
  EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30000));
}

class CollectionCoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const QString failure = testing::openSeededCore(QStringLiteral("accounting"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }

  std::unique_ptr<CollectionController> open() {
    auto desk = std::make_unique<CollectionController>(collection_, procedures_);
    settle(*desk);
    return desk;
  }

  static void settle(const CollectionController& desk) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !desk.loading() && !desk.searchPending() && !desk.submitting(); }, 30000));
    QTest::qWait(20);
  }

  // What the procedure's record says was received.
  qint64 received(const QString& id) {
    const auto record = await(procedures_->get(id));
    EXPECT_TRUE(record && *record);
    return record && *record ? (*record)->payment().received() : -1;
  }

  static QStringList rowNames(const CollectionController& desk) {
    QStringList names;
    if (desk.listing())
      for (const CollectionRow& row : *desk.listing()->rows()) names << row.lastName();
    return names;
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

TEST_F(CollectionCoreTest, SeventyAndEnterOpenE2ThenRecordAndUndo) {
  auto desk = open();
  ASSERT_TRUE(desk->listing()) << desk->errorText().toStdString();
  // E2, E3 and E5 still owe something; E1 is paid.
  EXPECT_EQ(desk->listing()->awaiting(), 3u);

  desk->setText(QStringLiteral("70"));
  desk->openHighlighted();  // Enter before the pause ends
  settle(*desk);
  // The first row of the empty search was E5, still listed under the
  // others: the new search's best match is highlighted all the same.
  ASSERT_EQ(desk->openedId().value_or(QString()).toStdString(), kE2.toStdString())
      << rowNames(*desk).join(", ").toStdString();
  ASSERT_TRUE(desk->draft());
  EXPECT_EQ(desk->draft()->cents(), 7000);
  EXPECT_EQ(desk->draft()->kind(), PaymentKind::ccam);
  EXPECT_EQ(desk->draft()->date(), QDate(2025, 4, 30));
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk->acts().has_value(); }, 30000));
  EXPECT_EQ(desk->acts()->size(), 1u);

  auto submitted = desk->submit();
  const auto recorded = await(submitted);
  ASSERT_TRUE(recorded) << describe(recorded.error()).toStdString();
  ASSERT_TRUE(*recorded);
  settle(*desk);
  EXPECT_FALSE(desk->openedId());
  EXPECT_EQ(desk->text(), QString());
  EXPECT_EQ(desk->sessionChipText(), QString::fromUtf16(u"1 paiement saisi · 70\u00A0€"));
  EXPECT_FALSE(rowNames(*desk).contains(QStringLiteral("=Dupont"))) << "E2 is paid in full";
  EXPECT_EQ(received(kE2), 12000);

  const auto undone = await(desk->undo(desk->recorded().front()));
  ASSERT_TRUE(undone) << describe(undone.error()).toStdString();
  EXPECT_TRUE(desk->recorded().empty());
  // The undo's reload brings the row back.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return rowNames(*desk).contains(QStringLiteral("=Dupont")); }, 30000));
  EXPECT_EQ(received(kE2), 5000);
}

TEST_F(CollectionCoreTest, AnAmountFarFromEveryBalanceAndANameSearch) {
  auto desk = open();
  // The reload's own future: `loading` stays false while a listing shows.
  desk->setText(QStringLiteral("999"));
  await(desk->reload());
  settle(*desk);
  ASSERT_TRUE(desk->listing());
  EXPECT_EQ(desk->listing()->searchedAmount(), 99900);
  // Nothing owes about that much: every awaiting row is listed, none as a
  // match.
  EXPECT_EQ(desk->listing()->rows()->size(), 3u);
  for (const CollectionRow& row : *desk->listing()->rows()) EXPECT_FALSE(row.match());

  desk->setText(QStringLiteral("Bernard"));
  await(desk->reload());
  settle(*desk);
  EXPECT_EQ(rowNames(*desk), QStringList{QStringLiteral("Bernard")});
  EXPECT_FALSE(desk->listing()->searchedAmount());
}

// The snack bar's "Annuler" tapped once the desk is gone (the page left):
// the payment is still removed from the procedure's record.
TEST_F(CollectionCoreTest, AnUndoTappedAfterTheDeskIsGoneRemovesThePayment) {
  auto desk = open();
  QObject* undo = nullptr;
  QObject::connect(desk.get(), &CollectionController::recordedPayment,
                   [&](const QString&, QObject* action) { undo = action; });
  desk->open(kE2);
  settle(*desk);
  ASSERT_TRUE(desk->draft());
  desk->editCents(7000);
  desk->submitFromView(nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return undo != nullptr; }, 30000));
  std::unique_ptr<QObject> owned(undo);
  settle(*desk);
  EXPECT_EQ(received(kE2), 12000);

  desk->dispose();
  desk.reset();
  QString told;
  QObject::connect(static_cast<PaymentUndo*>(undo), &PaymentUndo::finished,
                   [&](const QString& message) { told = message; });
  QMetaObject::invokeMethod(undo, "run");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 30000));
  EXPECT_EQ(told, QStringLiteral("Paiement annulé"));
  EXPECT_EQ(received(kE2), 5000);
}

}  // namespace
}  // namespace tavrel::client::collection

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
