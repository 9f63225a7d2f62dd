// The repositories on the real core in a temporary data folder (each case
// in a process of its own, since the core is initialised once per
// process): which mutations announce a local change, when, and what the
// reads give for what is absent.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/core_library.h"
#include "client/foundation/repositories/journal_layout_repository.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/testing/gathered/test_main.h"

namespace tavrel::client::repositories {
namespace {

template <class T>
T await(QFuture<T> future) {
  // An answer that never comes fails the case instead of blocking it.
  if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000) || future.isCanceled())
    throw std::runtime_error("the core did not answer");
  return future.result();
}

class RepositoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    const auto ready = await(bridge::CoreLibrary::instance().init());
    ASSERT_TRUE(ready) << bridge::describe(ready.error()).toStdString();
    const auto initialised = await(bridge::initCore(
        bridge::CoreConfig(data_.path(), QStringLiteral("linux"), QStringLiteral("test"))));
    ASSERT_TRUE(initialised) << bridge::describe(initialised.error()).toStdString();
    QObject::connect(changes_.get(), &LocalChanges::changed, [this] { ++events_; });
  }

  void createVault() {
    const auto created = await(bridge::createVault(QStringLiteral("123456")));
    ASSERT_TRUE(created) << bridge::describe(created.error()).toStdString();
  }

  // Lets queued events through.
  static void settle() { QTest::qWait(20); }

  QTemporaryDir data_;
  std::shared_ptr<LocalChanges> changes_ = std::make_shared<LocalChanges>();
  std::shared_ptr<sync::SyncMonitor> monitor_ =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
  CoreProcedureLogRepository procedures_{monitor_, changes_};
  int events_ = 0;
};

TEST_F(RepositoriesTest, EachSuccessfulMutationAnnouncesOnceAndAFailureNothing) {
  createVault();
  const auto blank = await(procedures_.blank());
  ASSERT_TRUE(blank);
  const QString first = *procedures_.newProcedureId();
  const QString second = *procedures_.newProcedureId();
  // Two saves in flight: two events.
  auto a = procedures_.save(first, *blank);
  auto b = procedures_.save(second, *blank);
  ASSERT_TRUE(await(a));
  ASSERT_TRUE(await(b));
  settle();
  EXPECT_EQ(events_, 2);

  // A mutation without a result announces too.
  ASSERT_TRUE(await(procedures_.remove(first)));
  settle();
  EXPECT_EQ(events_, 3);

  // Reads announce nothing; a listener that comes after a change hears
  // nothing of it.
  int late = 0;
  QObject::connect(changes_.get(), &LocalChanges::changed, [&] { ++late; });
  ASSERT_TRUE(await(procedures_.list(
      bridge::ProcedureQuery(QString(), bridge::QuickFilter::all, bridge::SortField::surgeryDate,
                             bridge::SortDirection::descending, std::nullopt,
                             bridge::makeList<bridge::ColumnFilter>({})))));
  settle();
  EXPECT_EQ(late, 0);

  // Refused by the core: the same error, and no event.
  const auto missing = await(procedures_.restore(*procedures_.newProcedureId()));
  EXPECT_FALSE(missing);
  ASSERT_TRUE(bridge::lock());
  const auto locked = await(procedures_.save(second, *blank));
  ASSERT_FALSE(locked);
  const auto* error = std::get_if<bridge::CoreError>(&locked.error());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->code(), bridge::CoreErrorCode::locked);
  settle();
  EXPECT_EQ(events_, 3);
  EXPECT_EQ(late, 0);
}

TEST_F(RepositoriesTest, AbsentRecordsAreNoneAndTheLayoutRoundTrips) {
  createVault();
  // A well-formed id that no procedure has.
  const auto got = await(procedures_.get(*procedures_.newProcedureId()));
  ASSERT_TRUE(got) << bridge::describe(got.error()).toStdString();
  EXPECT_FALSE(got->has_value());
  const auto last = await(procedures_.duplicateLast());
  ASSERT_TRUE(last);
  EXPECT_FALSE(last->has_value());

  CoreJournalLayoutRepository layouts;
  const auto fresh = layouts.load();
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->isStandard());
  const auto changed = procedure_log::JournalTableLayout::standard()
                           .showing(procedure_log::JournalTableColumn::age)
                           .withWidth(procedure_log::JournalTableColumn::date, 130);
  ASSERT_TRUE(await(layouts.save(changed)));
  const auto reloaded = layouts.load();
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(*reloaded, changed);
  settle();
  EXPECT_EQ(events_, 0);
}

}  // namespace
}  // namespace tavrel::client::repositories

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
