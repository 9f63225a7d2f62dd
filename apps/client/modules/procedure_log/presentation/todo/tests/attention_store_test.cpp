// The to-do badge's store on the real core: when it counts, what a count
// shows, and which answers it drops.
#include "client/modules/procedure_log/data/attention_store.h"

#include <gtest/gtest.h>

#include "client/testing/shell/todo_test_world.h"
#include "client/testing/signals/notified_properties.h"

namespace tavrel::client::todo::testing {
namespace {

using bridge::AttentionCounts;
using bridge::ComplianceSeverity;
using shell::BadgeTone;
using shell::DestinationBadge;

TEST(AttentionBadge, ToneFollowsTheWorstOpenPoint) {
  struct Case {
    quint32 all;
    std::optional<ComplianceSeverity> worst;
    std::optional<DestinationBadge> badge;
  };
  const Case cases[] = {
      {0, std::nullopt, std::nullopt},
      {0, ComplianceSeverity::danger, std::nullopt},
      {3, std::nullopt, DestinationBadge{3, BadgeTone::warning}},
      {2, ComplianceSeverity::info, DestinationBadge{2, BadgeTone::warning}},
      {1, ComplianceSeverity::warning, DestinationBadge{1, BadgeTone::warning}},
      {5, ComplianceSeverity::danger, DestinationBadge{5, BadgeTone::danger}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(badgeOf(AttentionCounts(c.all, 0, 0, 0, 0, 0, c.worst)), c.badge) << c.all;
  }
}

class AttentionStoreTest : public TodoWorld {
 protected:
  std::unique_ptr<AttentionStore> makeStore() {
    auto store = std::make_unique<AttentionStore>(attention_, session_, changes_, monitor_, clock_);
    QObject::connect(store.get(), &AttentionStore::changed, [this] { ++notified_; });
    return store;
  }
  // A procedure without acts, dated today: one open point.
  void addOneToDo(const QString& name) { save(name, QDate::currentDate()); }
  void waitForCount(const AttentionStore& store, int count) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.count() == count; }, 30000))
        << "count " << store.count() << " instead of " << count;
  }
  // Runs every event posted so far (the answers' continuations among
  // them): a marker posted now runs after them.
  static void handlePostedEvents() {
    bool reached = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reached; }, 30000));
  }
  int notified_ = 0;
};

TEST_F(AttentionStoreTest, ABurstOfSavesCountsOnce400msAfterTheLast) {
  auto store = makeStore();
  EXPECT_EQ(attention_->countCalls, 1);  // unlocked: at once
  settleLoads();
  EXPECT_FALSE(store->badge());
  EXPECT_EQ(notified_, 0);  // none before, none after: nothing changed

  addOneToDo(QStringLiteral("DURAND"));
  clock_.advance(timing::Millis(150));
  addOneToDo(QStringLiteral("MARTIN"));
  clock_.advance(timing::Millis(150));
  addOneToDo(QStringLiteral("PETIT"));
  settle();  // the third change is announced
  clock_.advance(timing::Millis(399));
  EXPECT_EQ(attention_->countCalls, 1);
  clock_.advance(timing::Millis(1));
  EXPECT_EQ(attention_->countCalls, 2);
  waitForCount(*store, 3);
  EXPECT_EQ(store->badge(), (DestinationBadge{3, BadgeTone::warning}));
  EXPECT_EQ(store->tone(), QStringLiteral("warning"));
  EXPECT_EQ(notified_, 1);
  clock_.advance(timing::Millis(2000));
  EXPECT_EQ(attention_->countCalls, 2);
}

TEST_F(AttentionStoreTest, ALockClearsTheBadgeAndDropsACountInFlight) {
  addOneToDo(QStringLiteral("DURAND"));
  auto store = makeStore();
  waitForCount(*store, 1);

  attention_->counted.holding = true;
  addOneToDo(QStringLiteral("MARTIN"));
  settle();
  clock_.advance(timing::Millis(400));
  ASSERT_EQ(attention_->counted.count(), 1u);
  lock();
  EXPECT_FALSE(store->badge());
  attention_->counted.release(0);  // counted 2 before the lock
  settle();
  EXPECT_FALSE(store->badge());

  // A change while locked counts nothing; the unlock counts at once.
  attention_->counted.holding = false;
  const int before = attention_->countCalls;
  unlock();
  EXPECT_EQ(attention_->countCalls, before + 1);
  waitForCount(*store, 2);
}

// A count that keeps the tone tells the count alone, a lock that empties
// a warning badge too, and a count of the same number nothing.
TEST_F(AttentionStoreTest, ANewCountNotifiesTheCountAndKeepsTheTone) {
  auto store = makeStore();
  const auto answered = [&] {
    const QFuture<void> last = attention_->inFlight.back();
    EXPECT_TRUE(QTest::qWaitFor([&] { return last.isFinished(); }, 30000));
    handlePostedEvents();
  };
  answered();
  tavrel::testing::NotifiedProperties notified(store.get());
  addOneToDo(QStringLiteral("DURAND"));
  store->refresh();
  waitForCount(*store, 1);
  EXPECT_EQ(notified.take(), "count");
  store->refresh();
  answered();
  EXPECT_EQ(notified.take(), "");
  lock();
  EXPECT_EQ(notified.take(), "count");
}

TEST_F(AttentionStoreTest, ALockWhileLockedAndItsNotificationsKeepTheBadgeEmpty) {
  lock();
  auto store = makeStore();
  EXPECT_EQ(attention_->countCalls, 0);
  EXPECT_FALSE(store->badge());
  ASSERT_TRUE(session_->refresh());  // notifies, still locked
  EXPECT_EQ(attention_->countCalls, 0);
  EXPECT_FALSE(store->badge());
}

// Two counts in flight: whatever the order of their answers, the badge
// ends with the later one's. Each step waits on what the store shows or on
// the answers being handled, never on a delay.
TEST_F(AttentionStoreTest, OfTwoCountsInFlightTheLaterWins) {
  for (const bool laterFirst : {true, false}) {
    SCOPED_TRACE(laterFirst ? "later answers first" : "earlier answers first");
    auto store = makeStore();
    // What the core counts now, and the store showing it.
    const auto counted = await(attention_->counts());
    ASSERT_TRUE(counted);
    const int known = badgeOf(*counted) ? badgeOf(*counted)->count : 0;
    waitForCount(*store, known);
    attention_->counted.holding = true;
    const std::size_t first = attention_->counted.count();
    store->refresh();  // counts `known`
    addOneToDo(laterFirst ? QStringLiteral("LATER") : QStringLiteral("EARLIER"));
    store->refresh();  // counts `known` + 1
    ASSERT_EQ(attention_->counted.count(), first + 2);
    if (laterFirst) {
      attention_->counted.release(first + 1);
      waitForCount(*store, known + 1);
      attention_->counted.release(first);
    } else {
      attention_->counted.release(first);
      attention_->counted.release(first + 1);
    }
    handlePostedEvents();
    EXPECT_EQ(store->count(), known + 1);
    attention_->counted.holding = false;
  }
}

TEST_F(AttentionStoreTest, AFailedCountKeepsTheBadgeAndTheNextChangeCountsAgain) {
  addOneToDo(QStringLiteral("DURAND"));
  auto store = makeStore();
  waitForCount(*store, 1);
  attention_->failing = true;
  addOneToDo(QStringLiteral("MARTIN"));
  settle();
  clock_.advance(timing::Millis(400));
  settle();
  EXPECT_EQ(store->count(), 1);
  attention_->failing = false;
  addOneToDo(QStringLiteral("PETIT"));
  settle();
  clock_.advance(timing::Millis(400));
  waitForCount(*store, 3);
}

TEST_F(AttentionStoreTest, NothingToDoGivesNoBadge) {
  auto first = save(QStringLiteral("DURAND"), QDate::currentDate());
  auto store = makeStore();
  waitForCount(*store, 1);
  ASSERT_TRUE(await(realProcedures_->remove(first.id())));
  settle();
  clock_.advance(timing::Millis(400));
  waitForCount(*store, 0);
  EXPECT_FALSE(store->badge());
}

}  // namespace
}  // namespace tavrel::client::todo::testing
