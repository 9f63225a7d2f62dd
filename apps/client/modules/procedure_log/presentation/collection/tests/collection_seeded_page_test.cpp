// The collection desk's page on the real core over the accounting log (E1
// to E5) on 2025-04-30, driven by the keyboard: "70" and Enter open E2 with
// its 70 € CCAM draft, Enter in the amount records it, the visit's dialog
// undoes it; the arrows stop at the list's ends; Escape, in the composer
// or elsewhere in the panel, closes the panel and gives the search the keys
// back; a procedure deleted while its panel is open is told by snack bar
// and the draft stays. Each case runs in a process of its own under a
// fixed date.
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

#include "client/foundation/repositories/collection_repository.h"
#include "client/foundation/repositories/local_changes.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/modules/procedure_log/presentation/accounting/tests/page_host.h"
#include "client/modules/procedure_log/presentation/collection/collection_controller.h"
#include "seeded_core.h"

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace tavrel::client::collection {
namespace {

using namespace bridge;

constexpr auto kPage = "presentation/collection/CollectionPage.qml";
// E2 of the log: act A at 120.00 with 50.00 paid as CCAM.
const QString kE2 = QStringLiteral("60000000-0000-4000-8000-000000000002");

// Each character as a key press and release on the window.
void type(QQuickWindow& window, const char* text) {
  for (const char* c = text; *c != 0; ++c) QTest::keyClick(&window, *c);
}

// The nearest item holding `item` (itself included) whose QML type is
// `type`, else null.
QQuickItem* within(QQuickItem* item, const char* type) {
  for (; item; item = item->parentItem())
    if (QByteArray(item->metaObject()->className()).startsWith(type)) return item;
  return nullptr;
}

// The first visible item under `root` whose accessible name is `name`.
QQuickItem* named(QQuickItem* root, const QString& name) {
  for (QQuickItem* child : root->childItems()) {
    if (!child->isVisible()) continue;
    if (child->property("accessibleName").toString() == name) return child;
    if (QQuickItem* found = named(child, name)) return found;
  }
  return nullptr;
}

class CollectionSeededPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const QString failure = client::testing::openSeededCore(QStringLiteral("accounting"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }

  static void settle(const CollectionController& desk) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !desk.loading() && !desk.searchPending() && !desk.submitting(); }, 30000));
    QTest::qWait(50);
  }

  static QStringList rowIds(const CollectionController& desk) {
    QStringList ids;
    if (desk.listing())
      for (const CollectionRow& row : *desk.listing()->rows()) ids << row.procedureId();
    return ids;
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

TEST_F(CollectionSeededPageTest, TheKeyboardFromTheSearchToARecordedPayment) {
  auto desk = std::make_unique<CollectionController>(collection_, procedures_);
  settle(*desk);
  client::testing::PageHost host(kPage, desk.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  QQuickWindow& window = host.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // Typed, then Enter before the search's pause ends.
  type(window, "70");
  QTest::keyClick(&window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk->openedIdText() == kE2; }, 30000))
      << desk->openedIdText().toStdString();
  settle(*desk);
  ASSERT_TRUE(desk->draft());
  EXPECT_EQ(desk->draft()->cents(), 7000);
  EXPECT_EQ(desk->draft()->kind(), PaymentKind::ccam);
  EXPECT_TRUE(host.shows("Tarif CCAM"));

  // The amount has the keys: Enter records.
  QTest::keyClick(&window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk->recordedCount() == 1; }, 30000));
  settle(*desk);
  EXPECT_EQ(desk->sessionChipText(), QString::fromUtf16(u"1 paiement saisi · 70\u00A0€"));
  EXPECT_TRUE(desk->openedIdText().isEmpty());
  EXPECT_TRUE(host.shows(desk->sessionChipText()));

  EXPECT_FALSE(rowIds(*desk).contains(kE2)) << "paid in full";

  // The visit's dialog opens on its undo: Space undoes the payment, the
  // dialog closes, the chip goes and E2 is listed again.
  QObject* dialog = nullptr;
  for (QObject* child : host.page()->findChildren<QObject*>())
    if (QByteArray(child->metaObject()->className()).startsWith("CollectionSessionDialog"))
      dialog = child;
  ASSERT_NE(dialog, nullptr);
  QMetaObject::invokeMethod(dialog, "open");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 2000));
  QTest::keyClick(&window, Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk->recordedCount() == 0; }, 30000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->property("opened").toBool(); }, 2000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return rowIds(*desk).contains(kE2); }, 30000));
  settle(*desk);
  EXPECT_FALSE(host.shows(QString::fromUtf16(u"1 paiement saisi · 70\u00A0€")));

  // E2, E3 and E5; the arrows stop at both ends.
  const QStringList ids = rowIds(*desk);
  ASSERT_EQ(ids.size(), 3) << ids.join(", ").toStdString();
  for (int i = 0; i < 4; ++i) QTest::keyClick(&window, Qt::Key_Down);
  EXPECT_EQ(desk->highlightedIdText(), ids.back());
  for (int i = 0; i < 4; ++i) QTest::keyClick(&window, Qt::Key_Up);
  EXPECT_EQ(desk->highlightedIdText(), ids.front());

  // Enter opens it, Escape closes it: the next keys go to the search.
  QTest::keyClick(&window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk->openedIdText() == ids.front(); }, 30000));
  settle(*desk);
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(desk->openedIdText().isEmpty());
  type(window, "Ber");
  EXPECT_EQ(desk->text(), QStringLiteral("Ber"));
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

// Escape closes the panel wherever its focus is: in the composer's amount
// (the composer's own Escape) and on the panel's close button (the
// panel's); either way the search field has the keys again.
TEST_F(CollectionSeededPageTest, EscapeInTheComposerOrThePanelGivesTheSearchTheKeys) {
  auto desk = std::make_unique<CollectionController>(collection_, procedures_);
  settle(*desk);
  client::testing::PageHost host(kPage, desk.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  QQuickWindow& window = host.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  struct Case {
    const char* where;
    bool inComposer;
  };
  for (const Case& c : {Case{"the composer's amount", true}, Case{"the panel's close", false}}) {
    SCOPED_TRACE(c.where);
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desk->openedIdText().isEmpty(); }, 30000));
    settle(*desk);
    // The composer gives its amount the focus once it shows.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return within(window.activeFocusItem(), "PaymentComposer") != nullptr; }, 2000));
    if (!c.inComposer) {
      QQuickItem* panel = within(window.activeFocusItem(), "CollectionPanel");
      ASSERT_NE(panel, nullptr);
      QQuickItem* close = named(panel, QStringLiteral("Fermer"));
      ASSERT_NE(close, nullptr);
      close->forceActiveFocus();
      ASSERT_EQ(within(window.activeFocusItem(), "PaymentComposer"), nullptr);
      ASSERT_EQ(within(window.activeFocusItem(), "CollectionPanel"), panel);
    }
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(desk->openedIdText().isEmpty());
    EXPECT_NE(within(window.activeFocusItem(), "SearchField"), nullptr)
        << window.activeFocusItem()->metaObject()->className();
    type(window, "Ber");
    EXPECT_EQ(desk->text(), QStringLiteral("Ber"));
    for (int i = 0; i < 3; ++i) QTest::keyClick(&window, Qt::Key_Backspace);
    EXPECT_EQ(desk->text(), QString());
    settle(*desk);
  }
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

// E2 deleted (on this device, which the desk does not listen to) while its
// panel is open: Enter in the amount is refused by the core, the snack bar
// says so, and the panel keeps the draft for another try.
TEST_F(CollectionSeededPageTest, AProcedureDeletedMeanwhileIsToldAndTheDraftKept) {
  auto desk = std::make_unique<CollectionController>(collection_, procedures_);
  settle(*desk);
  client::testing::PageHost host(kPage, desk.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  QQuickWindow& window = host.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  host.addSnackBars();
  QStringList told;
  QObject::connect(desk.get(), &CollectionController::failed,
                   [&](const QString& message) { told << message; });

  type(window, "70");
  QTest::keyClick(&window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk->openedIdText() == kE2; }, 30000));
  settle(*desk);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return within(window.activeFocusItem(), "PaymentComposer") != nullptr; }, 2000));

  auto removed = procedures_->remove(kE2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return removed.isFinished(); }, 30000));
  ASSERT_TRUE(removed.result()) << describe(removed.result().error()).toStdString();

  QTest::keyClick(&window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 30000));
  settle(*desk);
  const QString notFound = QString::fromUtf16(u"Cet élément n\u2019existe plus.");
  EXPECT_EQ(told, QStringList{notFound});
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.shows(notFound); }, 2000));
  EXPECT_EQ(desk->openedIdText(), kE2);
  ASSERT_TRUE(desk->draft());
  EXPECT_EQ(desk->draft()->cents(), 7000);
  EXPECT_EQ(desk->recordedCount(), 0);
  EXPECT_FALSE(desk->submitting());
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
