// The settings controller on the real core in a temporary folder, with a
// vault made through the vault service (its secret in memory). The sync
// repository is the core's, with a status stream the test can feed and a
// count of the device reads.
#include "client/modules/settings/settings_controller.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "client/foundation/async/future_steps.h"
#include "client/foundation/security/tests/vault_fixture.h"
#include "client/l10n/error_message.h"
#include "client/modules/settings/linked_device_row.h"
#include "client/testing/shell/shell_session.h"
#include "client/testing/signals/notified_properties.h"

namespace tavrel::client::settings {
namespace {

using bridge::CoreErrorCode;
using bridge::LinkedDevice;
using bridge::SyncPhase;
using bridge::SyncStatus;
using security::testing::codeOf;
using security::testing::CoreVaultTest;
using security::testing::MemorySecretStore;
using security::testing::wait;

// Six digits, which is why the load test expects a PIN length of 6. SetUp creates the vault with
// it.
const QString kPin = QStringLiteral("123456");
const QString kWrongPin = QStringLiteral("000000");

// Waits for a future that has no value to hand back. It runs the event loop in slices of up to 20
// ms instead of blocking, so work queued to this thread can still complete the future. There is no
// time limit: a future that stays unfinished hangs the test.
void finished(QFuture<void> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The core's sync calls; the status stream is the test's to feed, and the
// device reads are counted.
class FedSyncRepository : public sync::CoreSyncRepository {
 public:
  // Keeps the callback instead of subscribing to the core, so a status arrives when a test calls
  // `feed`. A second watch replaces the first. The returned cancel captures this object and must
  // not be run after it is destroyed.
  sync::Cancel watchStatus(std::function<void(const SyncStatus&)> onItem) override {
    feed = std::move(onItem);
    return [this] { feed = nullptr; };
  }
  // Counts the call before forwarding it, so a read that fails or is still running is counted too.
  QFuture<bridge::Result<bridge::List<LinkedDevice>>> linkedDevices() override {
    ++deviceReads;
    return sync::CoreSyncRepository::linkedDevices();
  }
  QFuture<bridge::Result<bridge::SyncSettings>> settings() override {
    // Answers with a future that is already finished and holds a failure, without asking the core.
    // The flag is read on each call, so it has to be set before the controller starts loading.
    if (failSettings)
      return async::readyFuture(bridge::Result<bridge::SyncSettings>(tavrel::make_unexpected(
          bridge::CallError(bridge::CoreFailure{QStringLiteral("refused")}))));
    return sync::CoreSyncRepository::settings();
  }
  // Empty until something watches the status, and again after the cancel. Calling it while empty
  // throws std::bad_function_call, so a test starts the monitor first.
  std::function<void(const SyncStatus&)> feed;
  int deviceReads = 0;
  bool failSettings = false;
};

// Builds a status from the parts these tests vary: phase, peer count and whether a sync is
// running. The last two arguments stay fixed, so two statuses differ just by what the test names.
SyncStatus status(SyncPhase phase, quint32 peers, bool syncing = false) {
  return SyncStatus(phase, peers, syncing, std::nullopt, false);
}

// The session, the monitor and the controllers opened here share one vault service and one fed
// repository. A status pushed through `sync_->feed` therefore reaches the controller by way of the
// monitor, and a lock made through the session applies to the vault the controller uses.
class SettingsControllerTest : public CoreVaultTest {
 protected:
  void SetUp() override {
    CoreVaultTest::SetUp();
    vault_ = std::make_shared<security::VaultService>(
        std::make_shared<security::CoreVaultRepository>(), secrets_,
        std::make_shared<security::NoBiometricKeyStore>());
    monitor_ = std::make_shared<sync::SyncMonitor>(sync_);
    session_ = std::make_shared<session::AppSession>(vault_, monitor_, nullptr);
    auto created = wait(vault_->create(kPin));
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs against a
    // half-built session.
    ASSERT_TRUE(created);
    recoveryCode_ = created->recoveryCode;
    // The session was built before the vault existed, so it has to read the state again before it
    // can report the vault as unlocked.
    ASSERT_TRUE(session_->refresh());
    ASSERT_TRUE(session_->unlocked());
  }

  // Returns a controller whose first load has ended, whether it succeeded or failed; callers check
  // `syncLoaded` themselves. It doesn't start the monitor, so a test that feeds statuses does that
  // beforehand.
  std::unique_ptr<SettingsController> open() {
    auto controller = std::make_unique<SettingsController>(sync_, vault_, session_, monitor_);
    controller->start();
    while (controller->loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return controller;
  }
  // A fixed 50 ms of event loop. The tests use it also to show that nothing happened, where there
  // is no condition to wait for.
  static void settle() { QTest::qWait(50); }

  std::shared_ptr<MemorySecretStore> secrets_ = std::make_shared<MemorySecretStore>();
  std::shared_ptr<FedSyncRepository> sync_ = std::make_shared<FedSyncRepository>();
  std::shared_ptr<security::VaultService> vault_;
  std::shared_ptr<sync::SyncMonitor> monitor_;
  std::shared_ptr<session::AppSession> session_;
  QString recoveryCode_;
};

TEST_F(SettingsControllerTest, LoadsTheSettingsAndThisDevice) {
  auto controller = open();
  ASSERT_TRUE(controller->syncLoaded());
  EXPECT_FALSE(controller->syncEnabled());
  ASSERT_EQ(controller->devices().size(), 1u);
  const auto current = controller->currentDevice();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->name(), QStringLiteral("test"));
  EXPECT_EQ(current->platform(), QStringLiteral("linux"));
  // Holds with nothing to check: the list has one entry, this device, so there is no other device
  // that could be disconnected.
  EXPECT_TRUE(controller->everyOtherDeviceIsConnected());
  EXPECT_EQ(controller->pinLength(), 6);
  EXPECT_EQ(controller->biometricUnlock(), security::BiometricUnlock());
}

TEST_F(SettingsControllerTest, AFailedSettingsReadSkipsTheDevicesAndEndsTheLoad) {
  // Set before `open`, because the load it starts is what reads the settings.
  sync_->failSettings = true;
  auto controller = open();
  EXPECT_FALSE(controller->loading());
  EXPECT_FALSE(controller->syncLoaded());
  EXPECT_TRUE(controller->devices().empty());
  // Zero reads shows that the device list is requested after the settings have been read
  // successfully, not alongside them.
  EXPECT_EQ(sync_->deviceReads, 0);
}

TEST_F(SettingsControllerTest, SavesTheSyncSettingsAndKeepsARefusal) {
  auto controller = open();
  // Without a stored relay the core reports its default one.
  const std::optional<QString> defaultRelay = controller->syncSettings()->relayUrl();
  // Attached after the load, so that its count covers the saves alone.
  QSignalSpy notified(controller.get(), &SettingsController::changed);

  ASSERT_TRUE(wait(controller->saveSync(true, QStringLiteral("   "))));
  EXPECT_TRUE(controller->syncEnabled());
  EXPECT_EQ(controller->syncSettings()->relayUrl(), defaultRelay) << "a blank relay is none";
  EXPECT_FALSE(controller->saving());
  EXPECT_GE(notified.size(), 2) << "saving, then saved";

  ASSERT_TRUE(wait(controller->saveSync(true, QStringLiteral("wss://10.0.0.5:9000/"))));
  EXPECT_EQ(controller->syncSettings()->relayUrl(), QStringLiteral("wss://10.0.0.5:9000/"));
  EXPECT_FALSE(controller->saveError());

  struct Case {
    const char* name;
    QString relay;
    CoreErrorCode code;
    QString text;
  };
  const Case cases[] = {
      {"another scheme", QStringLiteral("ftp://10.0.0.5"), CoreErrorCode::invalidRelayUrl, {}},
      {"not encrypted", QStringLiteral("http://203.0.113.5"), CoreErrorCode::insecureRelayUrl, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The refused save also asks for sync to be turned off. Finding it still on afterwards shows
    // that neither half of the request was applied, not just that the relay was rejected.
    EXPECT_FALSE(wait(controller->saveSync(false, c.relay)));
    ASSERT_TRUE(controller->saveError());
    // The error is a variant, and get_if gives null when it holds another alternative, such as the
    // CoreFailure that the fed repository produces. The code can be read after the null check.
    const auto* error = std::get_if<bridge::CoreError>(&*controller->saveError());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code(), c.code);
    EXPECT_FALSE(errors::errorMessage(*controller->saveError()).isEmpty());
    EXPECT_TRUE(controller->syncEnabled()) << "the stored settings stay";
    EXPECT_EQ(controller->syncSettings()->relayUrl(), QStringLiteral("wss://10.0.0.5:9000/"));
  }
  // What the core holds is what was last stored.
  auto stored = wait(sync_->settings());
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->enabled());
}

TEST_F(SettingsControllerTest, RenamesThisDeviceAndRereadsTheList) {
  auto controller = open();
  ASSERT_TRUE(wait(controller->renameDevice(QStringLiteral("Bloc 2"))));
  EXPECT_EQ(controller->currentDevice()->name(), QStringLiteral("Bloc 2"));

  // `result()` blocks until the lock is done, so the rename below meets a locked vault.
  ASSERT_TRUE(session_->lock().result());
  // Taken after the lock, so that a difference later can come from the refused rename alone.
  const int reads = sync_->deviceReads;
  const auto refused = wait(controller->renameDevice(QStringLiteral("Bloc 3")));
  ASSERT_FALSE(refused);
  EXPECT_EQ(errors::errorMessage(refused.error()), QStringLiteral("L\u2019app est verrouillée."));
  EXPECT_EQ(sync_->deviceReads, reads) << "no reread after a failure";
  EXPECT_EQ(controller->currentDevice()->name(), QStringLiteral("Bloc 2"));
}

TEST_F(SettingsControllerTest, RereadsTheDevicesOnlyWhenThePeerCountChanges) {
  // Starting the monitor is what fills `feed`; the assertion below stops the test before an empty
  // function could be called.
  monitor_->start();
  ASSERT_TRUE(sync_->feed);
  auto controller = open();
  settle();
  // The baseline is taken once the load has settled, so its own device reads are not mistaken for
  // reactions to a status.
  const int reads = sync_->deviceReads;

  sync_->feed(status(SyncPhase::searching, 0));
  settle();
  EXPECT_EQ(sync_->deviceReads, reads + 1) << "no status, then zero peers";
  // Only the syncing flag differs from the previous status. The peer count stays 0, so the number
  // of reads must stay at the baseline plus one.
  sync_->feed(status(SyncPhase::searching, 0, true));
  settle();
  EXPECT_EQ(sync_->deviceReads, reads + 1) << "the same count";
  sync_->feed(status(SyncPhase::connected, 1));
  settle();
  EXPECT_EQ(sync_->deviceReads, reads + 2);

  controller->dispose();
  QSignalSpy notified(controller.get(), &SettingsController::changed);
  // The count falls from 1 to 0, a change that would cause a reread if the controller were still
  // following the monitor.
  sync_->feed(status(SyncPhase::searching, 0));
  settle();
  EXPECT_EQ(sync_->deviceReads, reads + 2) << "nothing followed after dispose";
  // A direct call after dispose must still finish its future, or this wait would hang, yet it
  // emits no `changed`.
  finished(controller->loadDevices());
  EXPECT_EQ(notified.size(), 0);
}

TEST_F(SettingsControllerTest, RevealsPairsAndRenewsWithThePin) {
  auto controller = open();
  const auto revealed = wait(controller->revealRecoveryCode(kPin));
  ASSERT_TRUE(revealed);
  EXPECT_EQ(*revealed, recoveryCode_);
  const auto wrong = wait(controller->revealRecoveryCode(kWrongPin));
  EXPECT_EQ(codeOf(wrong), CoreErrorCode::wrongPin);

  const auto text = wait(controller->pairingPayload(kPin));
  ASSERT_TRUE(text);
  const auto read = vault_->parsePairingPayload(*text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->recoveryCode(), recoveryCode_);
  // Sync was not turned on in this test, and the payload carries that setting along with the
  // recovery code.
  EXPECT_FALSE(read->syncEnabled());

  const auto renewed = wait(controller->renewRecoveryKey(kPin));
  ASSERT_TRUE(renewed);
  EXPECT_NE(*renewed, recoveryCode_);
  // Revealing again shows that the renewed code replaced the stored one, rather than merely being
  // returned.
  EXPECT_EQ(*wait(controller->revealRecoveryCode(kPin)), *renewed);
}

TEST_F(SettingsControllerTest, AdoptionReadsAPastedTextAndRefusesMalformedKeys) {
  auto controller = open();
  const auto malformed = wait(controller->adoptRecoveryKey(QStringLiteral("ABCD-1234"), kPin));
  EXPECT_EQ(codeOf(malformed), CoreErrorCode::invalidRecoveryCode);
  EXPECT_EQ(errors::errorMessage(malformed.error()),
            QStringLiteral("Clé de récupération non valide. Vérifiez chaque caractère."));
  // The key is well formed here and the PIN is wrong, the reverse of the call above, so each
  // refusal has a single cause.
  const auto wrong = wait(controller->adoptRecoveryKey(recoveryCode_, kWrongPin));
  EXPECT_EQ(codeOf(wrong), CoreErrorCode::wrongPin);

  // The payload comes from this same vault, so the key being adopted is the one it already holds.
  // What is tested is that the full pairing text is accepted where a bare code is.
  const QString pairing = *wait(controller->pairingPayload(kPin));
  const auto adopted = wait(controller->adoptRecoveryKey(pairing, kPin));
  // The error is described on failure alone, since a successful result has no error to read.
  EXPECT_TRUE(adopted) << (adopted ? "" : bridge::describe(adopted.error()).toStdString());
}

TEST_F(SettingsControllerTest, ChangesThePinAndLocks) {
  auto controller = open();
  const QString next = QStringLiteral("654321");
  EXPECT_EQ(codeOf(wait(controller->changePin(kWrongPin, next))), CoreErrorCode::wrongPin);
  // Succeeds with the old PIN, which also shows that the refused attempt above left it in place.
  ASSERT_TRUE(wait(controller->changePin(kPin, next)));
  controller->lock();
  EXPECT_FALSE(session_->unlocked());
  EXPECT_EQ(session_->lastLockReason(), session::LockReason::manual);
  // Unlocking through the vault service with the new PIN shows that the change was stored and
  // outlasts the lock.
  ASSERT_TRUE(wait(vault_->unlockWithPin(next)));
}

TEST_F(SettingsControllerTest, ResetKeepsWrongPinsOutAndThenErasesTheVault) {
  auto controller = open();
  EXPECT_EQ(codeOf(wait(controller->resetDevice(kWrongPin))), CoreErrorCode::wrongPin);
  ASSERT_TRUE(wait(controller->resetDevice(kPin)));
  EXPECT_FALSE(secrets_->held) << "the device secret goes with the vault";
  controller->lock();
  ASSERT_TRUE(session_->refresh());
  EXPECT_EQ(session_->accessState().status(), bridge::AccessStatus::uninitialized);
}

// Each property is told when its value changed, and only then; `changed`
// follows every step that changed what the controller holds.
TEST_F(SettingsControllerTest, EachPropertyIsNotifiedOnlyWhenItChanged) {
  // Built by hand instead of through `open`, because the observers have to be attached before
  // `start` to see what the load notifies.
  auto controller = std::make_unique<SettingsController>(sync_, vault_, session_, monitor_);
  tavrel::testing::NotifiedProperties notified(controller.get());
  QSignalSpy changed(controller.get(), &SettingsController::changed);
  controller->start();
  while (controller->loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(notified.take(), "loading syncLoaded") << "sync off, this device alone";

  auto saved = controller->saveSync(true, QString());
  // Read before the event loop runs again, so `saving` must be notified within the call itself.
  // The second `saving`, after the wait, marks its end.
  EXPECT_EQ(notified.take(), "saving");
  ASSERT_TRUE(wait(saved));
  EXPECT_EQ(notified.take(), "saving syncEnabled");
  ASSERT_TRUE(wait(controller->saveSync(true, QStringLiteral("wss://10.0.0.5:9000/"))));
  EXPECT_EQ(notified.take(), "saving") << "still enabled";
  EXPECT_FALSE(wait(controller->saveSync(false, QStringLiteral("ftp://10.0.0.5"))));
  EXPECT_EQ(notified.take(), "saving") << "a refusal keeps the stored state";

  // Drops the signals of the load and the saves, so that the count below is that of one reread.
  changed.clear();
  finished(controller->loadDevices());
  // The reread finds the same devices, so no property is notified, while `changed` is still
  // emitted once.
  EXPECT_EQ(notified.take(), "");
  EXPECT_EQ(changed.size(), 1) << "the devices were read again";
}

// Subtitles of the devices card, dates at noon UTC so that every time zone
// near Europe reads the same day.
TEST(LinkedDeviceRow, Subtitles) {
  const qint64 jan5 = QDateTime(QDate(2024, 1, 5), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
  const qint64 mar9 = QDateTime(QDate(2024, 3, 9), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
  struct Case {
    const char* name;
    LinkedDevice device;
    QString subtitle;
  };
  // Id and name are fixed because the expected subtitles don't contain them. The two times are
  // last seen, then last synced; swapping them would exchange the 5 January and 9 March dates in
  // the rows below.
  const auto device = [](const char* platform, bool current, bool connected,
                         std::optional<qint64> seen, std::optional<qint64> synced) {
    return LinkedDevice(QStringLiteral("id"), QStringLiteral("Bloc"), QString::fromLatin1(platform),
                        current, connected, seen, synced);
  };
  // The rows fix an order of precedence: connected beats both times, this device shows its
  // activity even with a sync time, and another device prefers its sync time to its activity. With
  // 5 January seen and 9 March synced, the Android row reads 9 March, while the same times on this
  // device read 5 January.
  const Case cases[] = {
      {"connected, whatever its times", device("windows", false, true, jan5, mar9),
       QStringLiteral("Windows \u00b7 Connecté")},
      {"this device shows its activity, never a sync", device("macos", true, false, jan5, mar9),
       QStringLiteral("macOS \u00b7 Dernière activité le 5 janv. 2024")},
      {"never synced", device("ios", false, false, mar9, std::nullopt),
       QStringLiteral("iOS \u00b7 Dernière activité le 9 mars 2024")},
      {"synced", device("android", false, false, jan5, mar9),
       QStringLiteral("Android \u00b7 Dernière synchronisation le 9 mars 2024")},
      {"neither time", device("android", false, false, std::nullopt, std::nullopt),
       QStringLiteral("Android")},
      {"another platform", device("linux", false, true, std::nullopt, std::nullopt),
       QStringLiteral("Autre \u00b7 Connecté")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(deviceSubtitle(c.device), c.subtitle);
  }
  EXPECT_TRUE(isMobilePlatform(QStringLiteral("ios")));
  EXPECT_TRUE(isMobilePlatform(QStringLiteral("android")));
  // The match is case-sensitive: the platform identifier is lower case, and the display name
  // `Android` is not accepted.
  EXPECT_FALSE(isMobilePlatform(QStringLiteral("Android")));
  EXPECT_FALSE(isMobilePlatform(QStringLiteral("linux")));
}

}  // namespace
}  // namespace tavrel::client::settings
