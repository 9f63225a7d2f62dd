// This device with a second one on loopback: the core's sync-bed device
// program on 127.0.0.2, restored from this device's pairing text and
// sighted through its beacon. The page's flows run on this device with the
// test answering their dialogs; this device is also locked and unlocked
// again while sync runs.
#include <gtest/gtest.h>

#include <QMetaEnum>
#include <QTest>

#include "bed_device.h"
#include "client/foundation/security/tests/vault_fixture.h"
#include "client/foundation/sync/lan_sync.h"
#include "client/l10n/error_message.h"
#include "client/modules/settings/linked_device_row.h"
#include "client/modules/settings/settings_controller.h"
#include "client/modules/settings/settings_page_state.h"
#include "client/modules/settings/settings_texts.h"
#include "client/testing/shell/shell_session.h"

namespace tavrel::client::settings {
namespace {

using security::testing::CoreVaultTest;
using security::testing::MemorySecretStore;
using security::testing::wait;
using testing::BedDevice;

// SetUp creates the vault with this PIN, so the unlocks, reveals and PIN answers below have to use
// the same value.
const QString kPin = QStringLiteral("123456");

// A dialog's kind by the name these cases give it ("confirmRenew").
QString kindName(SettingsDialogs::Kind kind) {
  QString name = QString::fromLatin1(QMetaEnum::fromType<SettingsDialogs::Kind>().valueToKey(kind));
  // valueToKey() gives null for a value outside the enum, which becomes an empty string with no
  // first letter to lower. A known kind such as RemoveDevice comes out as "removeDevice", the form
  // next() compares with.
  if (!name.isEmpty()) name[0] = name[0].toLower();
  return name;
}

// One dialog the page asked for: the request number that answer() and checkPin() take back, and
// the kind as kindName() spells it.
struct Asked {
  int request;
  QString kind;
};

// The LAN browser of this device, played by the test: it keeps the
// advertisement this device publishes and the browse of its current
// session, and reports B's advertisement to that browse once per browse
// and advertisement (as a browse finds every service already up).
class Browser : public sync::LanDiscovery {
 public:
  // Starting a browse replaces the one before it: the new beacon and callback overwrite the old.
  // The third argument is ignored, so this browser does not report through it.
  sync::Cancel around(const bridge::SyncBeacon& beacon,
                      std::function<void(const sync::SightedService&)> onSighted,
                      std::function<void()>) override {
    advertised_ = beacon;
    onSighted_ = std::move(onSighted);
    // A new browse has seen nothing yet. Without this, B's unchanged advertisement would count as
    // already reported and find() would stay silent after an unlock.
    reported_ = {};
    const int browse = ++browses_;
    // The cancel holds its own browse number, so a late one does no harm: if browse 2 has started
    // when the cancel of browse 1 runs, 1 differs from 2 and the newer callback stays.
    return [this, browse] {
      if (browse == browses_) onSighted_ = nullptr;
    };
  }
  // The callback doubles as the state: it is null before the first browse and after the current
  // one is cancelled.
  bool browsing() const { return onSighted_ != nullptr; }
  const std::optional<bridge::SyncBeacon>& advertised() const { return advertised_; }
  void find(BedDevice& bed) {
    const QJsonObject beacon = bed.run(QStringLiteral("beacon")).value("beacon").toObject();
    // This makes find() fit for polling: it returns without a report when nobody browses, when B
    // gives no beacon, or when this browse already had the same one.
    if (!onSighted_ || beacon.isEmpty() || beacon == reported_) return;
    reported_ = beacon;
    sync::SightedService service;
    service.port = beacon.value("port").toInt();
    // The bed writes the attributes as an array of two-element arrays, name then value, which
    // keeps their order.
    for (const QJsonValue& pair : beacon.value("attributes").toArray())
      service.attributes.append({pair.toArray().at(0).toString(), pair.toArray().at(1).toString()});
    service.hostAddresses = {QStringLiteral("127.0.0.2")};
    onSighted_(service);
  }

 private:
  std::optional<bridge::SyncBeacon> advertised_;
  std::function<void(const sync::SightedService&)> onSighted_;
  QJsonObject reported_;
  int browses_ = 0;
};

// This device, called A, is built in the test process from the real services; B is the program
// behind bed_. The page's dialog requests collect in asked_ and its messages in shown_, so a case
// drives the page, takes a request with next(), answers it and then compares what was shown.
class TwoDevicesTest : public CoreVaultTest {
 protected:
  void SetUp() override {
    CoreVaultTest::SetUp();
    vault_ = std::make_shared<security::VaultService>(
        std::make_shared<security::CoreVaultRepository>(), secrets_,
        std::make_shared<security::NoBiometricKeyStore>());
    // The monitor, the LAN sync and the settings controller all get the same repository, so they
    // work on one sync state.
    monitor_ = std::make_shared<sync::SyncMonitor>(sync_);
    lanSync_ = std::make_shared<sync::LanSync>(sync_, browser_);
    session_ = std::make_shared<session::AppSession>(vault_, monitor_, lanSync_);
    // The order counts: the vault is created first, the session then takes up its state, and the
    // controller starts on a session that is already open. The loop after start() runs events
    // until its first load is over, so the page gets loaded settings.
    ASSERT_TRUE(wait(vault_->create(kPin)));
    ASSERT_TRUE(session_->refresh());
    controller_ = std::make_unique<SettingsController>(sync_, vault_, session_, monitor_);
    controller_->start();
    while (controller_->loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    page_ = std::make_unique<SettingsPageState>();
    page_->setController(controller_.get());
    // page_ is the context object, so the connection ends with the page.
    QObject::connect(&page_->dialogs(), &SettingsDialogs::dialogRequested, page_.get(),
                     [this](int request, SettingsDialogs::Kind kind, const QVariantMap&) {
                       asked_.push_back({request, kindName(kind)});
                     });
    QObject::connect(&page_->dialogs(), &SettingsDialogs::snackBar, page_.get(),
                     [this](const QString& message) { shown_ << message; });
  }

  // B restored from A's pairing text with sync on, then sighted by A.
  void pair() {
    // Sync is saved before the pairing text is asked for, because the text carries the sync
    // setting as it stands at that moment. The null string means that no relay is given.
    ASSERT_TRUE(wait(controller_->saveSync(true, QString())));
    const auto text = wait(controller_->pairingPayload(kPin));
    ASSERT_TRUE(text);
    ASSERT_TRUE(bed_.run(QStringLiteral("restore ") + *text).value("ok").toBool());
    ASSERT_TRUE(bed_.run(QStringLiteral("unlock")).value("ok").toBool());
    ASSERT_TRUE(bed_.run(QStringLiteral("sync on")).value("ok").toBool());
    // sightedHere() answers with an error text, so an empty string is the success.
    const QString sighted = bed_.sightedHere();
    ASSERT_TRUE(sighted.isEmpty()) << sighted.toStdString();
  }
  // Null until a second device is listed, hence the null check in the waits. They call this again
  // on each poll instead of keeping the pointer, so they see the list as it is by then.
  const bridge::LinkedDevice* other() const {
    for (const auto& device : controller_->devices()) {
      if (!device.isCurrent()) return &device;
    }
    return nullptr;
  }
  // Takes the oldest unanswered request, waiting up to 30 s for one to come. With none it records
  // a failure and returns 0; a request of another kind is also a failure, but its number is still
  // returned so that the case can go on.
  int next(const char* kind) {
    (void)QTest::qWaitFor([this] { return !asked_.empty(); }, 30000);
    if (asked_.empty()) {
      ADD_FAILURE() << "no dialog, expected " << kind;
      return 0;
    }
    Asked a = asked_.front();
    asked_.erase(asked_.begin());
    EXPECT_EQ(a.kind, QString::fromLatin1(kind));
    return a.request;
  }

  QTemporaryDir bedDir_;
  // Declared after bedDir_, so the folder exists when the bed gets its path and is removed only
  // after the bed is destroyed.
  BedDevice bed_{bedDir_.path()};
  std::shared_ptr<MemorySecretStore> secrets_ = std::make_shared<MemorySecretStore>();
  std::shared_ptr<sync::CoreSyncRepository> sync_ = std::make_shared<sync::CoreSyncRepository>();
  std::shared_ptr<security::VaultService> vault_;
  std::shared_ptr<sync::SyncMonitor> monitor_;
  std::shared_ptr<Browser> browser_ = std::make_shared<Browser>();
  std::shared_ptr<sync::LanSync> lanSync_;
  std::shared_ptr<session::AppSession> session_;
  std::unique_ptr<SettingsController> controller_;
  std::unique_ptr<SettingsPageState> page_;
  std::vector<Asked> asked_;
  QStringList shown_;
};

TEST_F(TwoDevicesTest, TheOtherDeviceIsListedConnectedThenRemoved) {
  pair();
  ASSERT_TRUE(QTest::qWaitFor([this] { return other() && other()->connected(); }, 5000))
      << "B listed as connected within 5 s";
  // One row for this device and one for B; the loop picks B's by isCurrent, so the order of the
  // rows does not matter.
  const QVariantList rows = page_->devices().devices();
  ASSERT_EQ(rows.size(), 2);
  QString subtitle;
  for (const QVariant& row : rows) {
    if (!row.value<LinkedDeviceRow>().isCurrent) subtitle = row.value<LinkedDeviceRow>().subtitle;
  }
  EXPECT_EQ(subtitle, QStringLiteral("Autre \u00b7 Connecté"));

  page_->devices().removeDevice(other()->id());
  page_->dialogs().answer(next("removeDevice"), QStringLiteral("removeAndRenewKey"));
  // The renewal's PIN dialog cancelled: the device is removed, the key is
  // not renewed, and the page says so.
  page_->dialogs().answer(next("pin"), QVariant());
  // The removal finishes after the dialogs are answered, so the case waits for both messages
  // before it compares them and their order.
  ASSERT_TRUE(QTest::qWaitFor([this] { return shown_.size() >= 2; }, 10000));
  EXPECT_EQ(shown_, (QStringList{texts::removed(), texts::removedKeyNotRenewed()}));
  // B's status stream (113) reports the removed phase.
  const auto streamSaysRemoved = [this] {
    // The whole list of items is searched, so the removed phase is found even if B's stream has
    // reported something else since.
    for (const QJsonValue& item : bed_.run(QStringLiteral("status_items")).value("items").toArray())
      if (item.toObject().value("phase").toInt() == 3) return true;
    return false;
  };
  EXPECT_TRUE(QTest::qWaitFor(streamSaysRemoved, 5000)) << "B's status stream says removed";
}

TEST_F(TwoDevicesTest, ARemovalWithRenewalShowsTheNewKeyThenLocks) {
  pair();
  ASSERT_TRUE(QTest::qWaitFor([this] { return other() && other()->connected(); }, 30000));
  // Read while the old key is still valid, for the comparison after the renewal.
  const QString before = *wait(controller_->revealRecoveryCode(kPin));
  page_->devices().removeDevice(other()->id());
  page_->dialogs().answer(next("removeDevice"), QStringLiteral("removeAndRenewKey"));
  page_->dialogs().answer(next("pin"), kPin);
  // Once next() returns, the dialog with the new key has been asked for but not answered, which is
  // the moment when the session must still be open.
  const int shownKey = next("renewedKey");
  EXPECT_TRUE(session_->unlocked()) << "locked only once the key is noted";
  page_->dialogs().answer(shownKey, QVariant());
  // The lock follows the answer through the event loop, so events get a short time to run.
  QTest::qWait(100);
  EXPECT_FALSE(session_->unlocked());
  EXPECT_EQ(shown_, QStringList{texts::removed()});
  // The renewal changes the recovery key and leaves the PIN as it was, so the same PIN opens the
  // vault for the second reveal.
  ASSERT_TRUE(wait(vault_->unlockWithPin(kPin)));
  const auto after = wait(controller_->revealRecoveryCode(kPin));
  ASSERT_TRUE(after);
  EXPECT_NE(*after, before);
}

TEST_F(TwoDevicesTest, EraseEverywhereNeedsEveryDeviceConnected) {
  pair();
  ASSERT_TRUE(QTest::qWaitFor([this] { return other() && other()->connected(); }, 30000));
  bed_.kill();
  // B has to stay in the list as a device that is away. If it vanished from the list, other()
  // would be null and the wait would fail.
  ASSERT_TRUE(QTest::qWaitFor([this] { return other() && !other()->connected(); }, 10000));
  page_->reset().eraseEverywhere();
  // That no dialog comes can only be seen by giving one the time to appear.
  QTest::qWait(200);
  EXPECT_TRUE(asked_.empty()) << "no dialog";
  EXPECT_EQ(shown_, QStringList{texts::eraseNeedsAll()});
}

// B goes once the page has read it as connected: the core's erase finds it
// away, the PIN dialog closes, its text shows and nothing is wiped.
TEST_F(TwoDevicesTest, EraseEverywhereWithTheOtherDeviceGoneAfterTheCheckWipesNothing) {
  pair();
  ASSERT_TRUE(QTest::qWaitFor([this] { return other() && other()->connected(); }, 30000));
  std::vector<std::pair<QString, bool>> checked;
  // checkPin() reports through this signal: a refusal text, and a flag for a failure that is not
  // about the PIN.
  QObject::connect(&page_->dialogs(), &SettingsDialogs::pinChecked, page_.get(),
                   [&checked](int, const QString& refusal, bool failed) {
                     checked.emplace_back(refusal, failed);
                   });
  page_->reset().eraseEverywhere();
  const int confirm = next("reset");
  // The open "reset" dialog shows that the page's own check has passed, so from here on the core
  // alone can notice that B is gone.
  bed_.kill();
  ASSERT_TRUE(QTest::qWaitFor([this] { return other() && !other()->connected(); }, 10000));
  page_->dialogs().answer(confirm, true);
  const int pin = next("pin");
  page_->dialogs().checkPin(pin, kPin);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !checked.empty(); }, 60000));
  // An empty refusal with the flag set means that the PIN was not the problem, so the dialog has
  // no text to show beside the digits.
  EXPECT_EQ(checked[0], std::make_pair(QString(), true)) << "the dialog closes";
  page_->dialogs().answer(pin, QVariant());
  QTest::qWait(100);
  // The expected text is made from the core's devicesAway error through the same message function,
  // so the case pins the error and not its wording.
  EXPECT_EQ(shown_,
            QStringList{errors::errorMessage(bridge::CallError(bridge::CoreError(
                bridge::CoreErrorCode::devicesAway, std::nullopt, std::nullopt, std::nullopt)))});
  EXPECT_TRUE(session_->unlocked());
  // The device secret and the vault are checked apart: the store must still hold the secret, and
  // the reveal below must still work.
  EXPECT_TRUE(secrets_->held);
  EXPECT_TRUE(wait(controller_->revealRecoveryCode(kPin))) << "the vault is still here";
}

// This device locked (as the idle lock does) and unlocked again while sync
// runs: B sees it go, its LAN service follows the new session's beacon, the
// new browse finds B, and each device then takes the other's changes.
TEST_F(TwoDevicesTest, LockedAndUnlockedWhileSyncRunsTheDevicesConvergeAgain) {
  pair();
  ASSERT_TRUE(QTest::qWaitFor([this] { return other() && other()->connected(); }, 30000));
  const auto bConnected = [this] {
    return bed_.run(QStringLiteral("status")).value("phase").toInt() == 5;
  };
  ASSERT_TRUE(browser_->advertised());
  // Kept to tell the two sessions apart, since the one after the unlock has to advertise another
  // port.
  const quint16 before = browser_->advertised()->port();

  ASSERT_TRUE(session_->lock(session::LockReason::idle).result());
  EXPECT_FALSE(browser_->browsing()) << "nothing browsed while locked";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bConnected(); }, 10000)) << "B sees A go";

  ASSERT_TRUE(wait(vault_->unlockWithPin(kPin)));
  ASSERT_TRUE(session_->refresh());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Polled because the new browse and B's beacon may come at different times; find() drops
        // the repeats.
        browser_->find(bed_);
        return bConnected() && other() && other()->connected();
      },
      30000))
      << "connected again";
  ASSERT_TRUE(browser_->advertised());
  EXPECT_NE(browser_->advertised()->port(), before) << "the new session's beacon";

  // Both directions are tried, as a link that shows as connected could still carry changes one way
  // only.
  ASSERT_TRUE(bed_.run(QStringLiteral("rename Relu")).value("ok").toBool());
  EXPECT_TRUE(QTest::qWaitFor(
      [this] { return other() && other()->name() == QStringLiteral("Relu"); }, 30000))
      << "B's rename reaches A";
  ASSERT_TRUE(wait(controller_->renameDevice(QStringLiteral("Poste A relu"))));
  const auto bListsA = [this] {
    for (const QJsonValue& device : bed_.run(QStringLiteral("linked")).value("devices").toArray())
      if (device.toObject().value("name").toString() == QStringLiteral("Poste A relu")) return true;
    return false;
  };
  EXPECT_TRUE(QTest::qWaitFor(bListsA, 30000)) << "A's rename reaches B";
}

}  // namespace
}  // namespace tavrel::client::settings
