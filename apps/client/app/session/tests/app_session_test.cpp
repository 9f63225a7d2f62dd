// The session over a vault whose state the test sets, with services that
// record their starts and stops, and editors whose saves end when the case
// says: a lock waits for them, within its bound.
#include "client/app/session/app_session.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPromise>
#include <QSignalSpy>

#include "client/foundation/timing/manual_clock.h"
#include "client/testing/gathered/test_main.h"

namespace tavrel::client::session {
namespace {

using bridge::AccessState;
using bridge::AccessStatus;

// One log shared by the fake vault, the services and the editor, so a single list comparison
// checks the order of calls across all of them.
QStringList journal;

// The other vault calls go to the core, which no case reaches.
struct FakeVault : security::CoreVaultRepository {
  AccessStatus status = AccessStatus::locked;
  // When set, a read fails whatever `status` says, so a case can change the state underneath and
  // still have the session unable to see it.
  bool failRead = false;
  bridge::Result<AccessState> accessState() override {
    if (failRead) return tavrel::make_unexpected(bridge::CallError(bridge::StateError{"no core"}));
    return AccessState(status, std::nullopt);
  }
  bridge::Result<void> lock() override {
    // Written before the state is looked at, so a call on an already locked vault would show in
    // the journal too. That is how a case proves that a repeated lock never reached the core.
    journal << QStringLiteral("core lock");
    if (status == AccessStatus::unlocked) status = AccessStatus::locked;
    return {};
  }
  bridge::Result<quint32> pinLength() override { return 6u; }
};

// `name` prefixes each entry, which lets two recorders of the same type be told apart and their
// relative order be checked.
struct Recorder : sync::BackgroundService {
  explicit Recorder(QString n) : name(std::move(n)) {}
  void start() override { journal << name + QStringLiteral(" start"); }
  void stop() override { journal << name + QStringLiteral(" stop"); }
  QString name;
};

// An open editor: each flush is a save that ends when `endSaves` is called.
struct SlowEditor : QObject {
  // The future comes from a promise that is started but not finished, so whoever waits on it stays
  // waiting. `saves` must hold the promise: a QPromise destroyed before it finishes cancels its
  // future, which would end the wait without `endSaves`.
  QFuture<void> flush() {
    journal << QStringLiteral("editor flush");
    auto save = std::make_shared<QPromise<void>>();
    save->start();
    saves.push_back(save);
    return save->future();
  }
  void endSaves() {
    for (const auto& save : saves) {
      // The entry goes in before `finish`, since finishing can run continuations right away;
      // written after, "editor saved" could land behind the "core lock" it has to precede.
      journal << QStringLiteral("editor saved");
      save->finish();
    }
    saves.clear();
  }
  std::vector<std::shared_ptr<QPromise<void>>> saves;
};

class AppSessionTest : public ::testing::Test {
 protected:
  std::unique_ptr<AppSession> make() {
    // Cleared before the session is built, not after: the starts made by the constructor over an
    // unlocked vault stay in the journal for the case to check.
    journal.clear();
    return std::make_unique<AppSession>(
        std::make_shared<security::VaultService>(vault_, nullptr,
                                                 std::make_shared<security::NoBiometricKeyStore>()),
        std::make_shared<Recorder>(QStringLiteral("monitor")),
        std::make_shared<Recorder>(QStringLiteral("lan")), editors_, clock_);
  }
  // An unlocked session with `editor` open.
  std::unique_ptr<AppSession> withEditorOpen() {
    // The state and the editor are set before `make`, so the session is unlocked from its
    // construction.
    vault_->status = AccessStatus::unlocked;
    editors_->add(&editor_, [this] { return editor_.flush(); });
    auto session = make();
    // Drops the two start entries, so the journal of a case begins with what the lock does.
    journal.clear();
    return session;
  }
  std::shared_ptr<FakeVault> vault_ = std::make_shared<FakeVault>();
  std::shared_ptr<lifecycle::OpenEditors> editors_ = std::make_shared<lifecycle::OpenEditors>();
  timing::ManualClock clock_;
  SlowEditor editor_;
};

TEST_F(AppSessionTest, StartsTheServicesWhenUnlockedAndStopsThemOnLock) {
  auto session = make();
  QSignalSpy changes(session.get(), &AppSession::changed);
  EXPECT_FALSE(session->unlocked());
  EXPECT_TRUE(journal.isEmpty());

  vault_->status = AccessStatus::unlocked;
  ASSERT_TRUE(session->refresh());
  EXPECT_EQ(journal, (QStringList{"monitor start", "lan start"}));
  EXPECT_EQ(changes.size(), 1);
  EXPECT_FALSE(session->lastLockReason());

  journal.clear();
  // With no editor registered there is nothing to wait for. `result` blocks until the future
  // finishes, so it is used directly only where no later step of the case has to end a save.
  ASSERT_TRUE(session->lock(LockReason::idle).result());
  // The core locks first; the services stop afterwards, in the order they were started.
  EXPECT_EQ(journal, (QStringList{"core lock", "monitor stop", "lan stop"}));
  EXPECT_EQ(session->lastLockReason(), LockReason::idle);
  EXPECT_EQ(changes.size(), 2);

  // Already locked: nothing happens, the reason stays.
  journal.clear();
  // No reason is passed here, and the `idle` of the first lock must not be replaced by the default
  // one.
  ASSERT_TRUE(session->lock().result());
  EXPECT_TRUE(journal.isEmpty());
  EXPECT_EQ(session->lastLockReason(), LockReason::idle);
  EXPECT_EQ(changes.size(), 2);

  // The reason survives the next unlock.
  vault_->status = AccessStatus::unlocked;
  ASSERT_TRUE(session->refresh());
  EXPECT_EQ(session->lastLockReason(), LockReason::idle);
  EXPECT_EQ(toString(LockReason::away), QStringLiteral("LockReason.away"));
}

TEST_F(AppSessionTest, ARefreshThatFindsTheSameStateNotifiesAndStartsNothing) {
  vault_->status = AccessStatus::unlocked;
  auto session = make();
  // Unlocked at construction: started, without a notification.
  EXPECT_EQ(journal, (QStringList{"monitor start", "lan start"}));
  QSignalSpy changes(session.get(), &AppSession::changed);
  journal.clear();
  ASSERT_TRUE(session->refresh());
  // A successful refresh emits `changed` even when the state is the same; only the starting of
  // services depends on a real change.
  EXPECT_EQ(changes.size(), 1);
  EXPECT_TRUE(journal.isEmpty());
}

TEST_F(AppSessionTest, AFailedReadChangesNothing) {
  vault_->status = AccessStatus::unlocked;
  auto session = make();
  QSignalSpy changes(session.get(), &AppSession::changed);
  vault_->failRead = true;
  // The vault is now locked, but the read fails. A session that took the failure for a state, or
  // looked past it, would differ from the one expected below: still unlocked, services running.
  vault_->status = AccessStatus::locked;
  EXPECT_FALSE(session->refresh());
  EXPECT_TRUE(session->unlocked());
  EXPECT_EQ(changes.size(), 0);
  EXPECT_EQ(journal, (QStringList{"monitor start", "lan start"}));
}

TEST_F(AppSessionTest, ALockSavesTheOpenEditorsBeforeTheCoreLocks) {
  auto session = withEditorOpen();
  auto first = session->lock(LockReason::idle);
  EXPECT_EQ(journal, QStringList{"editor flush"});
  EXPECT_FALSE(first.isFinished());
  // While the save is pending both are true: the lock is under way, and the session stays unlocked
  // until the core has locked.
  EXPECT_TRUE(session->locking());
  EXPECT_TRUE(session->unlocked());
  // A second lock meanwhile joins the first: no second save, no second
  // reason.
  auto second = session->lock(LockReason::manual);
  EXPECT_EQ(journal, QStringList{"editor flush"});

  editor_.endSaves();
  // Gives work queued by the end of the save a chance to run before the journal is compared.
  QCoreApplication::processEvents();
  EXPECT_EQ(journal,
            (QStringList{"editor flush", "editor saved", "core lock", "monitor stop", "lan stop"}));
  ASSERT_TRUE(first.isFinished() && second.isFinished());
  EXPECT_TRUE(first.result());
  EXPECT_FALSE(session->unlocked());
  EXPECT_FALSE(session->locking());
  EXPECT_EQ(session->lastLockReason(), LockReason::idle);
}

TEST_F(AppSessionTest, ASaveThatNeverEndsHoldsTheLockBackForTheBoundOnly) {
  auto session = withEditorOpen();
  auto locked = session->lock();
  // One millisecond short of the bound nothing but the flush may have happened; the next
  // millisecond reaches it exactly, and the lock goes on without the save.
  clock_.advance(AppSession::kFlushBound - timing::Millis(1));
  QCoreApplication::processEvents();
  EXPECT_EQ(journal, QStringList{"editor flush"});
  EXPECT_TRUE(session->unlocked());
  clock_.advance(timing::Millis(1));
  QCoreApplication::processEvents();
  EXPECT_EQ(journal, (QStringList{"editor flush", "core lock", "monitor stop", "lan stop"}));
  ASSERT_TRUE(locked.isFinished());
  EXPECT_TRUE(locked.result());
  // The late save's end changes nothing more.
  editor_.endSaves();
  QCoreApplication::processEvents();
  // The four entries above plus "editor saved". A second core lock or a second stop would make it
  // more than five.
  EXPECT_EQ(journal.size(), 5);
}

TEST_F(AppSessionTest, AnEditorWhoseOwnerIsGoneIsNotWaitedFor) {
  vault_->status = AccessStatus::unlocked;
  {
    // Destroyed at the end of this block, before the session exists, while its flush stays
    // registered in `editors_`. The journal below shows that the flush is not even called.
    QObject gone;
    editors_->add(&gone, [] {
      journal << QStringLiteral("flush of a gone editor");
      return QtFuture::makeReadyFuture();
    });
  }
  auto session = make();
  journal.clear();
  auto locked = session->lock();
  // Finished without any event processing or clock advance, so nothing was waited for.
  ASSERT_TRUE(locked.isFinished());
  EXPECT_EQ(journal, (QStringList{"core lock", "monitor stop", "lan stop"}));
}

}  // namespace
}  // namespace tavrel::client::session

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Built after GoogleTest has taken its own flags out of the arguments, and before any case calls
  // `processEvents`.
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
