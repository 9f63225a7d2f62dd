// The journal's table over 5,000 procedures, in the whole interface,
// offscreen: the data folder is filled by report_log_seed (bench-5000),
// then opened with the seeder's PIN and secret. The rows list makes only
// the rows in view and its cache, at the top as at the end.
#include <QFile>
#include <QProcess>

#include "client/foundation/bridge/record_list.h"
#include "client/testing/gathered/test_main.h"
#include "client/testing/shell/journal_page_world.h"

namespace tavrel::client::journal {
namespace {

using testing::await;
using testing::findNamed;

constexpr int kProcedures = 5000;

class JournalLongList : public testing::JournalPageWorld {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    const QString dir = data_.filePath(QStringLiteral("seeded"));
    QProcess seed;
    seed.setProcessChannelMode(QProcess::ForwardedChannels);
    seed.start(QStringLiteral(TAVREL_REPORT_LOG_SEED),
               {dir, QStringLiteral("--log"), QStringLiteral("bench-%1").arg(kProcedures)});
    ASSERT_TRUE(seed.waitForFinished(120000));
    ASSERT_EQ(seed.exitCode(), 0);
    QFile secret(dir + QStringLiteral(".secret"));
    ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
    startOn(dir);
    if (HasFatalFailure()) return;
    const auto unlocked =
        await(bridge::unlock(QStringLiteral("123456"), bridge::makeBytes(secret.readAll())));
    ASSERT_TRUE(unlocked) << bridge::describe(unlocked.error()).toStdString();
    ASSERT_TRUE(navigator().container().get<session::AppSession>()->refresh());
  }
};

TEST_F(JournalLongList, TheRowsListMakesOnlyTheRowsInViewAndReachesTheLast) {
  resize(1440, 700);
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal->listing().rowCount() == kProcedures; }, 120000))
      << journal->listing().rowCount();
  auto* rows = findNamed(root(), "journalRows");
  QQuickItem* table = procedureTable();
  ASSERT_NE(rows, nullptr);
  ASSERT_NE(table, nullptr);
  auto* content = rows->property("contentItem").value<QQuickItem*>();
  ASSERT_NE(content, nullptr);
  const double rowHeight = 38;
  const double cache = rows->property("cacheBuffer").toDouble();
  const int bound = static_cast<int>((rows->height() + 2 * cache) / rowHeight) + 2;
  // Every delegate made, those waiting for reuse included.
  const auto made = [&] { return static_cast<int>(content->childItems().size()); };
  settleFrame();
  EXPECT_GT(made(), 0);
  EXPECT_LE(made(), bound);

  // End (from the first row): the last row is the last one in view, still
  // with no more delegates.
  table->forceActiveFocus();
  QTest::keyClick(&view_, Qt::Key_Home);
  QTest::keyClick(&view_, Qt::Key_End);
  settleFrame();
  EXPECT_DOUBLE_EQ(rows->property("contentY").toDouble(), kProcedures * rowHeight - rows->height());
  EXPECT_LE(made(), bound);
  const auto ids = testing::rowIds(*journal->listing().listing());
  ASSERT_EQ(ids.size(), static_cast<size_t>(kProcedures));
  EXPECT_EQ(journal->selection().selectedId(), ids.back());
}

}  // namespace
}  // namespace tavrel::client::journal

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  qml_register_types_OrvaneApp();
  return RUN_ALL_TESTS();
}
