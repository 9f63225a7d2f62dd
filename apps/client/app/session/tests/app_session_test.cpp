// The session over a vault whose state the test sets, with services that
// record their starts and stops.
#include "client/app/session/app_session.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace tavrel::client::session {
namespace {

using bridge::AccessState;
using bridge::AccessStatus;

QStringList journal;

// The other vault calls go to the core, which no case reaches.
struct FakeVault : security::CoreVaultRepository {
  AccessStatus status = AccessStatus::locked;
  bool failRead = false;
  bridge::Result<AccessState> accessState() override {
    if (failRead) return tavrel::make_unexpected(bridge::CallError(bridge::StateError{"no core"}));
    return AccessState(status, std::nullopt);
  }
  bridge::Result<void> lock() override {
    journal << QStringLiteral("core lock");
    if (status == AccessStatus::unlocked) status = AccessStatus::locked;
    return {};
  }
  bridge::Result<quint32> pinLength() override { return 6u; }
};

struct Recorder : sync::BackgroundService {
  explicit Recorder(QString n) : name(std::move(n)) {}
  void start() override { journal << name + QStringLiteral(" start"); }
  void stop() override { journal << name + QStringLiteral(" stop"); }
  QString name;
};

class AppSessionTest : public ::testing::Test {
 protected:
  std::unique_ptr<AppSession> make() {
    journal.clear();
    return std::make_unique<AppSession>(
        std::make_shared<security::VaultService>(vault_, nullptr,
                                                 std::make_shared<security::NoBiometricKeyStore>()),
        std::make_shared<Recorder>(QStringLiteral("monitor")),
        std::make_shared<Recorder>(QStringLiteral("lan")));
  }
  std::shared_ptr<FakeVault> vault_ = std::make_shared<FakeVault>();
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
  ASSERT_TRUE(session->lock(LockReason::idle));
  EXPECT_EQ(journal, (QStringList{"core lock", "monitor stop", "lan stop"}));
  EXPECT_EQ(session->lastLockReason(), LockReason::idle);
  EXPECT_EQ(changes.size(), 2);

  // Already locked: nothing happens, the reason stays.
  journal.clear();
  ASSERT_TRUE(session->lock());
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
  EXPECT_EQ(changes.size(), 1);
  EXPECT_TRUE(journal.isEmpty());
}

TEST_F(AppSessionTest, AFailedReadChangesNothing) {
  vault_->status = AccessStatus::unlocked;
  auto session = make();
  QSignalSpy changes(session.get(), &AppSession::changed);
  vault_->failRead = true;
  vault_->status = AccessStatus::locked;
  EXPECT_FALSE(session->refresh());
  EXPECT_TRUE(session->unlocked());
  EXPECT_EQ(changes.size(), 0);
  EXPECT_EQ(journal, (QStringList{"monitor start", "lan start"}));
}

}  // namespace
}  // namespace tavrel::client::session
