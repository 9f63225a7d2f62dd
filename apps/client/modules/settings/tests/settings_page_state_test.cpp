// The settings page's flows on the real core, with the test answering the
// dialogs the page asks for (as the page's QML would) and reading the snack
// bars it shows.
#include "client/modules/settings/settings_page_state.h"

#include <gtest/gtest.h>

#include <QMetaEnum>
#include <QSignalSpy>
#include <QTest>
#include <deque>

#include "client/design_system/selection/choice_option.h"
#include "client/foundation/async/future_steps.h"
#include "client/foundation/preferences/auto_lock_controller.h"
#include "client/foundation/preferences/preferences_repository.h"
#include "client/foundation/security/tests/vault_fixture.h"
#include "client/foundation/sync/lan_sync.h"
#include "client/l10n/app_localizations.h"
#include "client/l10n/error_message.h"
#include "client/modules/settings/settings_controller.h"
#include "client/modules/settings/settings_texts.h"
#include "client/testing/shell/shell_session.h"

namespace tavrel::client::settings {
namespace {

using bridge::CoreErrorCode;
using security::testing::CoreVaultTest;
using security::testing::MemorySecretStore;
using security::testing::wait;

// SetUp creates the vault with this PIN, so flows given kWrongPin reach the core and are refused
// there.
const QString kPin = QStringLiteral("123456");
const QString kWrongPin = QStringLiteral("000000");

// Waits for a future whose value does not matter. It keeps the event loop turning instead of
// blocking, so steps delivered through this thread's loop can still run. There is no time limit.
void finished(QFuture<void> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The vault's core calls, counted.
class CountingVault : public security::CoreVaultRepository {
 public:
  QFuture<bridge::Result<bridge::ByteList>> changePin(const QString& current,
                                                      const bridge::ByteList& secret,
                                                      const QString& next) override {
    // Counted before the call is passed on, so a refused change counts too. Zero therefore means
    // that the flow stopped before reaching the vault's core call.
    ++changes;
    return security::CoreVaultRepository::changePin(current, secret, next);
  }
  QFuture<bridge::Result<QString>> revealRecoveryCode(const QString& pin,
                                                      const bridge::ByteList& secret) override {
    ++reveals;
    return security::CoreVaultRepository::revealRecoveryCode(pin, secret);
  }
  int changes = 0;
  int reveals = 0;
};

// The core's sync calls, with the status and beacon streams the test's to
// feed.
class FedSync : public sync::CoreSyncRepository {
 public:
  // The handler is kept so the test can push a status by calling it, and cancelling empties it
  // again. A non-empty `status` thus means somebody is subscribed. The returned function holds a
  // plain pointer to this object, which must outlive it.
  sync::Cancel watchStatus(std::function<void(const bridge::SyncStatus&)> onItem) override {
    status = std::move(onItem);
    return [this] { status = nullptr; };
  }
  sync::Cancel watchBeacon(
      std::function<void(const std::optional<bridge::SyncBeacon>&)> onItem) override {
    beacon = std::move(onItem);
    return [this] { beacon = nullptr; };
  }
  std::function<void(const bridge::SyncStatus&)> status;
  std::function<void(const std::optional<bridge::SyncBeacon>&)> beacon;
};

// The local network's discovery, whose failure the test reports.
class FailingDiscovery : public sync::LanDiscovery {
 public:
  // The beacon and the callback for sighted services are ignored: no service is ever found here.
  // Keeping the error callback lets the test make the discovery fail at a moment it chooses.
  sync::Cancel around(const bridge::SyncBeacon&, std::function<void(const sync::SightedService&)>,
                      std::function<void()> onError) override {
    fail = std::move(onError);
    return [this] { fail = nullptr; };
  }
  std::function<void()> fail;
};

// A platform biometric store: the status the test sets, a key in memory,
// and a system prompt the test may have the user cancel.
class TestBiometrics : public security::BiometricKeyStore {
 public:
  // The kind is fixed to fingerprint, which is why the expected labels below are built with that
  // word. Only the status varies, and it is read afresh on each call.
  QFuture<security::BiometricSupport> support() override {
    return async::readyFuture(
        security::BiometricSupport{status, security::BiometricKind::fingerprint});
  }
  QFuture<security::BiometricResult<bridge::ByteList>> read(
      const security::BiometricPrompt&) override {
    // Without a stored key the read fails as unavailable, as opposed to cancelled, which write()
    // reports.
    if (!key)
      return async::readyFuture(security::BiometricResult<bridge::ByteList>(
          tavrel::make_unexpected(security::BiometricError(
              security::BiometricFailure{security::BiometricFailureReason::unavailable}))));
    return async::readyFuture(security::BiometricResult<bridge::ByteList>(bridge::makeBytes(*key)));
  }
  QFuture<security::BiometricResult<void>> write(const bridge::ByteList& written,
                                                 const security::BiometricPrompt& prompt) override {
    // Recorded before the cancel check, so a prompt the user dismisses is listed as well. The
    // biometric test uses this to tell that the prompt has been reached.
    prompts << prompt.title;
    if (cancel)
      return async::readyFuture(
          security::BiometricResult<void>(tavrel::make_unexpected(security::BiometricError(
              security::BiometricFailure{security::BiometricFailureReason::cancelled}))));
    key = *written;
    // Copying a QByteArray shares its buffer. Detaching gives the store memory of its own, so it
    // no longer depends on the bytes the caller passed in.
    key->detach();
    return async::readyFuture(security::BiometricResult<void>());
  }
  QFuture<security::BiometricResult<void>> remove() override {
    key.reset();
    return async::readyFuture(security::BiometricResult<void>());
  }
  // Starts as unsupported, so the page has no biometric row until a test changes this and has the
  // controller read it again.
  security::BiometricStatus status = security::BiometricStatus::unsupported;
  bool cancel = false;
  std::optional<QByteArray> key;
  QStringList prompts;
};

// A dialog's kind by the name these cases give it ("confirmRenew").
QString kindName(SettingsDialogs::Kind kind) {
  // Takes the enumerator's name from Qt's meta-object and lowers its first letter, so ConfirmRenew
  // becomes "confirmRenew". An unknown value gives an empty name, hence the check before the first
  // character is touched.
  QString name = QString::fromLatin1(QMetaEnum::fromType<SettingsDialogs::Kind>().valueToKey(kind));
  if (!name.isEmpty()) name[0] = name[0].toLower();
  return name;
}

// The guidance by the name these cases give it.
QString guidanceName(SettingsSyncState::Guidance guidance) {
  switch (guidance) {
    case SettingsSyncState::GuidanceInfo:
      return QStringLiteral("info");
    case SettingsSyncState::GuidanceWarning:
      return QStringLiteral("warning");
    // No guidance gives an empty string, which the notices test compares as an empty slot.
    default:
      return QString();
  }
}

// A dialog request as the page emitted it. The request number has to be handed back to answer() or
// checkPin() so that the reply reaches the flow waiting for it.
struct Asked {
  int request;
  QString kind;
  QVariantMap args;
};

// Plays the part of the QML side. Each dialog request is queued in asked_, each snack bar is added
// to shown_ and each PIN check result to checked_, while the vault underneath is the real core. A
// test starts a flow on page_, answers its dialogs in order with next() or answer(), then looks at
// what was shown and at the state left behind.
class SettingsFlowsTest : public CoreVaultTest {
 protected:
  void SetUp() override {
    CoreVaultTest::SetUp();
    // The vault service gets the counting repository and the in-memory stores, so tests can
    // inspect or steer them through the fixture's own pointers.
    vault_ = std::make_shared<security::VaultService>(repository_, secrets_, biometrics_);
    monitor_ = std::make_shared<sync::SyncMonitor>(sync_);
    session_ = std::make_shared<session::AppSession>(vault_, monitor_, nullptr);
    auto created = wait(vault_->create(kPin));
    ASSERT_TRUE(created);
    recoveryCode_ = created->recoveryCode;
    // The vault was created directly on the service, so the session has to be refreshed to take in
    // its new state before the controller is built on it.
    ASSERT_TRUE(session_->refresh());
    preferences_ = std::make_shared<preferences::CorePreferencesRepository>();
    appearance_ = std::make_shared<preferences::AppearanceController>(preferences_);
    autoLock_ = std::make_unique<session::AutoLockController>(preferences_);

    controller_ = std::make_unique<SettingsController>(sync_, vault_, session_, monitor_);
    // The page's services are set before start(), and the loop below runs until loading ends, so
    // every test begins with a loaded controller.
    controller_->setPageServices(appearance_, lan_, bridge::AppEdition::desktop);
    controller_->start();
    while (controller_->loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A plain pointer, because some tests delete the page in the middle of a flow to imitate
    // leaving it.
    page_ = new SettingsPageState();
    page_->setController(controller_.get());
    page_->setAutoLock(autoLock_.get());
    // The page is the context object of these three connections, so they end when it is deleted
    // and nothing is recorded from it afterwards.
    QObject::connect(&page_->dialogs(), &SettingsDialogs::dialogRequested, page_,
                     [this](int request, SettingsDialogs::Kind kind, const QVariantMap& args) {
                       asked_.push_back({request, kindName(kind), args});
                     });
    QObject::connect(&page_->dialogs(), &SettingsDialogs::snackBar, page_,
                     [this](const QString& message) { shown_ << message; });
    QObject::connect(&page_->dialogs(), &SettingsDialogs::pinChecked, page_,
                     [this](int, const QString& refusal, bool failed) {
                       checked_.push_back({refusal, failed});
                     });
  }
  // The page goes before the fixture's members, since it was given plain pointers to the
  // controller and the auto-lock. Tests that deleted it themselves set page_ to null, which makes
  // this a no-op.
  void TearDown() override { delete page_; }

  // The dialog asked for next, waiting for it a little.
  Asked next(const char* kind) {
    (void)QTest::qWaitFor([this] { return !asked_.empty(); }, 30000);
    // A missing dialog is reported without aborting, and an empty request is returned so the
    // caller can go on. A dialog of another kind is reported as well, but still taken from the
    // queue and returned.
    EXPECT_FALSE(asked_.empty()) << "no dialog, expected " << kind;
    if (asked_.empty()) return {};
    Asked a = asked_.front();
    asked_.pop_front();
    EXPECT_EQ(a.kind, QString::fromLatin1(kind));
    return a;
  }
  void answer(const char* kind, const QVariant& value) {
    page_->dialogs().answer(next(kind).request, value);
  }
  // A fixed pause that runs the event loop, for effects that follow quickly and have no signal the
  // test waits for.
  static void settle() { QTest::qWait(100); }
  // The snack bars shown, once `count` of them are (a PIN check takes its
  // time), or after a while when none is awaited.
  QStringList shown(int count = 1) {
    // Proving that nothing appears needs a whole wait of 1.5 seconds, whereas an expected message
    // ends the wait as soon as it arrives. The list grows across flows, so tests clear shown_
    // before counting again.
    if (count == 0) {
      QTest::qWait(1500);
    } else {
      (void)QTest::qWaitFor([&] { return shown_.size() >= count; }, 30000);
    }
    return shown_;
  }
  QStringList nothingShown() { return shown(0); }

  std::shared_ptr<CountingVault> repository_ = std::make_shared<CountingVault>();
  std::shared_ptr<MemorySecretStore> secrets_ = std::make_shared<MemorySecretStore>();
  std::shared_ptr<TestBiometrics> biometrics_ = std::make_shared<TestBiometrics>();
  std::shared_ptr<FedSync> sync_ = std::make_shared<FedSync>();
  std::shared_ptr<FailingDiscovery> discovery_ = std::make_shared<FailingDiscovery>();
  // Declared after sync_ and discovery_ because members are initialised in declaration order and
  // this one takes both.
  std::shared_ptr<sync::LanSync> lan_ = std::make_shared<sync::LanSync>(sync_, discovery_);
  std::shared_ptr<security::VaultService> vault_;
  std::shared_ptr<sync::SyncMonitor> monitor_;
  std::shared_ptr<session::AppSession> session_;
  std::shared_ptr<preferences::PreferencesRepository> preferences_;
  std::shared_ptr<preferences::AppearanceController> appearance_;
  std::unique_ptr<session::AutoLockController> autoLock_;
  std::unique_ptr<SettingsController> controller_;
  SettingsPageState* page_ = nullptr;
  // Oldest request first: a flow that asks for several dialogs is answered in the order it asked.
  std::deque<Asked> asked_;
  // The refusal text and the failed flag of each PIN check; an empty text with false is an
  // accepted PIN.
  std::vector<std::pair<QString, bool>> checked_;
  QStringList shown_;
  QString recoveryCode_;
};

TEST_F(SettingsFlowsTest, TheFieldsAreFilledOnceFromTheController) {
  EXPECT_EQ(page_->sync().nameText(), QStringLiteral("test"));
  EXPECT_FALSE(page_->sync().syncSwitch());
  const auto stored = wait(sync_->settings());
  ASSERT_TRUE(stored);
  EXPECT_EQ(page_->sync().relayText(), stored->relayUrl().value_or(QString()));
  // Typed but not saved. The reread that follows must not put the stored name back over it.
  page_->sync().setNameText(QStringLiteral("Bloc"));
  finished(controller_->loadDevices());
  EXPECT_EQ(page_->sync().nameText(), QStringLiteral("Bloc")) << "a reread keeps what is typed";
  EXPECT_FALSE(page_->sync().canSyncNow());
  page_->sync().setSyncSwitch(true);
  EXPECT_FALSE(page_->sync().canSyncNow()) << "the saved state, not the switch";
  EXPECT_FALSE(page_->reset().eraseAvailable());
}

TEST_F(SettingsFlowsTest, TheNoticesFollowThePhaseAndTheDiscovery) {
  monitor_->start();
  lan_->start();
  // Starting the monitor and the network sync is what subscribes to the two streams. Calling an
  // empty std::function throws, so the test stops here if either handler is missing.
  ASSERT_TRUE(sync_->status && sync_->beacon);
  // One slot per notice, in a fixed order, so each comparison also shows that the other two
  // notices are absent.
  const auto notices = [this] {
    return QStringList{page_->sync().keyRenewedNotice() ? "keyRenewed" : "",
                       page_->sync().deviceRemovedNotice() ? "removed" : "",
                       guidanceName(page_->sync().guidance())};
  };
  // Varies the phase and the syncing flag alone, so a change in the notices can come from nothing
  // else in the status.
  const auto feed = [this](bridge::SyncPhase phase, bool syncing = false) {
    sync_->status(bridge::SyncStatus(phase, 0, syncing, std::nullopt, false));
  };
  EXPECT_EQ(notices(), (QStringList{"", "", ""})) << "no status yet";
  feed(bridge::SyncPhase::keyRenewed);
  EXPECT_EQ(notices(), (QStringList{"keyRenewed", "", ""}));
  feed(bridge::SyncPhase::removed);
  EXPECT_EQ(notices(), (QStringList{"", "removed", ""}));
  feed(bridge::SyncPhase::searching);
  EXPECT_EQ(notices(), (QStringList{"", "", "info"}));
  EXPECT_EQ(page_->sync().guidanceText(), texts::openOnOtherDevice());
  // A beacon makes the network sync start a discovery, and only that call fills discovery_->fail,
  // so it must come before the failure.
  sync_->beacon(bridge::SyncBeacon(QStringLiteral("_tavrel._tcp"), QStringLiteral("a"), 9000,
                                   bridge::makeList<bridge::BeaconAttribute>({})));
  ASSERT_TRUE(discovery_->fail);
  // The spy is created after the beacon, so it counts what the failure alone causes. The page must
  // be told, or its guidance would stay at "info" on screen. More than one notification is
  // accepted.
  QSignalSpy rebuilt(&page_->sync(), &SettingsSyncState::phaseChanged);
  discovery_->fail();
  EXPECT_GE(rebuilt.size(), 1);
  EXPECT_EQ(notices(), (QStringList{"", "", "warning"}));
  EXPECT_EQ(page_->sync().guidanceText(), texts::discoveryUnavailable());
  // Once connected, the warning goes away even though the discovery has not recovered.
  feed(bridge::SyncPhase::connected);
  EXPECT_EQ(notices(), (QStringList{"", "", ""}));

  // The reset's warning follows the syncing flag as the confirmation opens.
  feed(bridge::SyncPhase::connected, true);
  page_->reset().resetDevice();
  const Asked confirm = next("reset");
  EXPECT_EQ(confirm.args.value(QStringLiteral("warning")).toString(), texts::resetWarningSyncing());
  // Declining the confirmation ends the flow: no PIN is answered and no message may follow.
  page_->dialogs().answer(confirm.request, false);
  EXPECT_TRUE(nothingShown().isEmpty());
}

TEST_F(SettingsFlowsTest, TheBiometricRowFollowsTheStoreAndItsPrompt) {
  EXPECT_EQ(page_->security().biometricRow(), SettingsSecurityState::NoBiometrics)
      << "unsupported: no row";

  biometrics_->status = security::BiometricStatus::notEnrolled;
  // Changing the store's status tells nobody, so the controller has to be asked to read it again
  // before the row can change.
  finished(controller_->refreshBiometricUnlock());
  EXPECT_EQ(page_->security().biometricRow(), SettingsSecurityState::BiometricsNotEnrolled);
  EXPECT_EQ(page_->security().biometricHint(),
            l10n::settingsBiometricNotEnrolled(QStringLiteral("fingerprint")));

  biometrics_->status = security::BiometricStatus::available;
  finished(controller_->refreshBiometricUnlock());
  EXPECT_EQ(page_->security().biometricRow(), SettingsSecurityState::BiometricsAvailable);
  EXPECT_EQ(page_->security().biometricTitle(),
            l10n::vaultBiometricUnlock(QStringLiteral("fingerprint")));
  EXPECT_EQ(page_->security().biometricHint(), texts::biometricHint());

  // The system prompt cancelled: nothing shown, the switch stays off. The
  // flow ends with the biometric state read again after the prompt (the
  // PIN's check before it takes its time under load).
  bool readAfterPrompt = false;
  // The controller may also announce changes before the prompt, so one counts only once a prompt
  // has been recorded. The flag stays true from then on, whatever is announced later.
  const QMetaObject::Connection reread = QObject::connect(
      controller_.get(), &SettingsController::changed, controller_.get(),
      [&] { readAfterPrompt = readAfterPrompt || !biometrics_->prompts.isEmpty(); });
  biometrics_->cancel = true;
  page_->security().setBiometricUnlock(true);
  answer("pin", kPin);
  ASSERT_TRUE(QTest::qWaitFor([&] { return readAfterPrompt; }, 30000));
  // The lambda refers to a local variable, and later changes in this test have no use for it.
  QObject::disconnect(reread);
  // Gives a message queued at the very end of the flow its chance to arrive before shown_ is
  // checked.
  QCoreApplication::processEvents();
  EXPECT_TRUE(shown_.isEmpty()) << shown_.join(u'|').toStdString();
  EXPECT_FALSE(page_->security().biometricEnabled());
  EXPECT_EQ(biometrics_->prompts,
            QStringList{l10n::settingsBiometricReason(QStringLiteral("fingerprint"))});

  biometrics_->cancel = false;
  // The same flow with the prompt accepted: the key is now stored and the switch turns on.
  page_->security().setBiometricUnlock(true);
  answer("pin", kPin);
  (void)QTest::qWaitFor([this] { return page_->security().biometricEnabled(); }, 30000);
  EXPECT_TRUE(page_->security().biometricEnabled());
  // Turning it off is given no PIN here, so it has to complete without one.
  page_->security().setBiometricUnlock(false);
  (void)QTest::qWaitFor([this] { return !page_->security().biometricEnabled(); }, 30000);
  EXPECT_FALSE(page_->security().biometricEnabled());
  EXPECT_TRUE(nothingShown().isEmpty());
}

// What each card's state tells the page: a step notifies the properties it
// changed and no other part, and a reread that changes nothing notifies
// nothing.
TEST_F(SettingsFlowsTest, EachCardsStateTellsOnlyItsOwnChange) {
  monitor_->start();
  lan_->start();
  ASSERT_TRUE(sync_->status);
  std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
  const auto watch = [&spies](const char* part, QObject& object) {
    const QMetaObject* meta = object.metaObject();
    // Starting at methodOffset() leaves out inherited signals such as QObject's destroyed, so only
    // those each class declares itself are watched.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
      const QMetaMethod method = meta->method(i);
      if (method.methodType() != QMetaMethod::Signal) continue;
      // Spies cannot be copied or moved, so the vector holds pointers and can grow freely. The
      // prefix tells apart signals of the same name on different parts, as in "sync.phaseChanged".
      spies.emplace_back(QString::fromLatin1(part) + u'.' + QString::fromLatin1(method.name()),
                         std::make_unique<QSignalSpy>(&object, method));
    }
  };
  watch("page", *page_);
  watch("dialogs", page_->dialogs());
  watch("sync", page_->sync());
  watch("appearance", page_->appearance());
  watch("security", page_->security());
  watch("devices", page_->devices());
  watch("reset", page_->reset());
  // Returns the signals heard since the last call and clears every spy, so each step starts from
  // nothing. Sorting makes the result independent of the order in which the spies were added.
  const auto told = [&spies] {
    QStringList names;
    for (auto& [name, spy] : spies) {
      if (!spy->isEmpty()) names << name;
      spy->clear();
    }
    names.sort();
    return names;
  };

  struct Step {
    const char* name;
    std::function<void()> act;
    QStringList told;
  };
  // The steps share one page and run in order. The last one depends on the phase step before it:
  // it sends an identical status, which must then notify nothing.
  const std::vector<Step> steps = {
      {"devices reread", [&] { finished(controller_->loadDevices()); }, {}},
      {"zoom", [&] { page_->appearance().selectZoom(110); }, {"appearance.zoomChanged"}},
      {"auto-lock",
       [&] { page_->security().selectAutoLock(QStringLiteral("never")); },
       {"security.autoLockChanged"}},
      {"typed name",
       [&] { page_->sync().setNameText(QStringLiteral("Bloc")); },
       {"sync.fieldsChanged"}},
      {"phase",
       [&] {
         sync_->status(
             bridge::SyncStatus(bridge::SyncPhase::searching, 0, false, std::nullopt, false));
       },
       {"sync.phaseChanged"}},
      {"same phase",
       [&] {
         sync_->status(
             bridge::SyncStatus(bridge::SyncPhase::searching, 0, false, std::nullopt, false));
       },
       {}},
  };
  for (const Step& step : steps) {
    // The signals are collected straight after the step, without waiting, so a notification has to
    // be sent by the time the step returns.
    step.act();
    EXPECT_EQ(told(), step.told) << step.name;
  }
  EXPECT_EQ(page_->sync().guidance(), SettingsSyncState::GuidanceInfo);
}

TEST_F(SettingsFlowsTest, ZoomLabelsAndAutoLockChoices) {
  QStringList zooms;
  for (const QVariant& option : SettingsAppearanceState::zoomOptions())
    zooms << option.value<design_system::ChoiceOption>().label;
  // The labels carry a no-break space before the percent sign; an ordinary space would look the
  // same in a failure message but not compare equal.
  EXPECT_EQ(zooms, (QStringList{QStringLiteral("80\u00a0%"), QStringLiteral("90\u00a0%"),
                                QStringLiteral("100\u00a0%"), QStringLiteral("110\u00a0%")}));
  QStringList delays;
  for (const QVariant& option : SettingsSecurityState::autoLockOptions())
    delays << option.value<design_system::ChoiceOption>().label;
  EXPECT_EQ(delays, (QStringList{QStringLiteral("30 secondes"), QStringLiteral("1 minute"),
                                 QStringLiteral("2 minutes"), QStringLiteral("5 minutes"),
                                 QStringLiteral("10 minutes"), QStringLiteral("15 minutes"),
                                 QStringLiteral("30 minutes"), QStringLiteral("Jamais")}));
  // The delay before anything is chosen, and the one a reset must bring back.
  EXPECT_EQ(page_->security().autoLockValue(), QStringLiteral("minutes5"));
  page_->security().selectAutoLock(QStringLiteral("never"));
  EXPECT_EQ(page_->security().autoLockHint(),
            QStringLiteral("L\u2019app ne se verrouille pas automatiquement."));
  page_->appearance().selectZoom(110);
  EXPECT_EQ(page_->appearance().zoom(), 110);
  EXPECT_TRUE(nothingShown().isEmpty());
}

TEST_F(SettingsFlowsTest, ACancelledPinCallsNothingAndAWrongOneShowsAfterTheDialog) {
  page_->security().showRecovery();
  // An invalid QVariant is how a cancelled dialog answers. The flow must end there without
  // reaching the core, which the zero count below confirms.
  answer("pin", QVariant());
  EXPECT_TRUE(nothingShown().isEmpty());
  EXPECT_EQ(repository_->reveals, 0);

  page_->security().showRecovery();
  answer("pin", kWrongPin);
  EXPECT_EQ(shown(), QStringList{l10n::vaultWrongPin(4)}) << "the core's count: 4 left";
  // The refused attempt counts as one and the cancelled one before it added nothing, so the PIN
  // was sent to the core exactly once.
  EXPECT_EQ(repository_->reveals, 1);

  page_->security().showRecovery();
  answer("pin", kPin);
  const Asked recovery = next("recovery");
  EXPECT_EQ(recovery.args.value(QStringLiteral("code")).toString(), recoveryCode_);
  // Closes the recovery dialog so that its flow can finish before the fixture is torn down.
  page_->dialogs().answer(recovery.request, QVariant());
}

// Three dialogs follow one another: current PIN, new PIN, new PIN again. The two new entries are
// compared first, and only a matching pair is sent to the core with the current PIN.
TEST_F(SettingsFlowsTest, ChangingThePinChecksTheCurrentOneLast) {
  page_->security().changePin();
  answer("pin", kPin);
  answer("pin", QStringLiteral("111111"));
  answer("pin", QStringLiteral("222222"));
  EXPECT_EQ(shown(), QStringList{texts::pinMismatch()});
  // 111111 and 222222 differ, so the mismatch was found by the page itself and no attempt was made
  // on the vault.
  EXPECT_EQ(repository_->changes, 0);

  shown_.clear();
  page_->security().changePin();
  const Asked current = next("pin");
  EXPECT_EQ(current.args.value(QStringLiteral("labels")).toMap().value(QStringLiteral("title")),
            texts::currentPinTitle());
  // The wrong current PIN is accepted for now; it is refused once the third dialog has been
  // answered.
  page_->dialogs().answer(current.request, kWrongPin);
  answer("pin", QStringLiteral("111111"));
  EXPECT_TRUE(nothingShown().isEmpty()) << "nothing before the third dialog";
  const Asked confirm = next("pin");
  EXPECT_EQ(confirm.args.value(QStringLiteral("labels")).toMap().value(QStringLiteral("body")),
            QString());
  page_->dialogs().answer(confirm.request, QStringLiteral("111111"));
  EXPECT_EQ(shown(), QStringList{l10n::vaultWrongPin(4)});

  shown_.clear();
  page_->security().changePin();
  answer("pin", kPin);
  answer("pin", QStringLiteral("111111"));
  answer("pin", QStringLiteral("111111"));
  EXPECT_EQ(shown(), QStringList{texts::pinChanged()});
  // The message alone does not prove the change. Locking and opening again with 111111 shows that
  // the vault took the new PIN.
  ASSERT_TRUE(session_->lock().result());
  EXPECT_TRUE(wait(vault_->unlockWithPin(QStringLiteral("111111"))));
}

TEST_F(SettingsFlowsTest, ResetKeepsWrongPinsInsideThenRestoresTheDefaults) {
  // A zoom other than the default, so that the last check can tell a kept preference from a
  // restored one.
  ASSERT_TRUE(wait(appearance_->selectZoom(bridge::ZoomPreference::percent80)));
  ASSERT_TRUE(wait(autoLock_->select(bridge::AutoLockPreference::minutes30)));

  page_->reset().resetDevice();
  const Asked confirm = next("reset");
  EXPECT_EQ(confirm.args.value(QStringLiteral("warning")).toString(), texts::resetWarning());
  page_->dialogs().answer(confirm.request, true);
  const Asked pin = next("pin");
  // A checked dialog stays open during verification: each PIN goes through checkPin() and the
  // result comes back through pinChecked, not as a snack bar.
  EXPECT_TRUE(pin.args.value(QStringLiteral("checked")).toBool());
  QStringList refusals;
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Each result is awaited before the next try, so the refusals are collected in order: 4, 3, 2
    // and 1 attempts left, then the lockout.
    page_->dialogs().checkPin(pin.request, kWrongPin);
    (void)QTest::qWaitFor([&] { return checked_.size() == size_t(attempt + 1); }, 30000);
    ASSERT_EQ(checked_.size(), size_t(attempt + 1));
    EXPECT_FALSE(checked_.back().second) << "kept inside the dialog";
    refusals << checked_.back().first;
  }
  EXPECT_EQ(refusals.mid(0, 4), (QStringList{l10n::vaultWrongPin(4), l10n::vaultWrongPin(3),
                                             l10n::vaultWrongPin(2), l10n::vaultWrongPin(1)}));
  // The space after the word matters: it makes sure that the last remaining attempt is written in
  // the singular, since "tentatives" would not match.
  EXPECT_TRUE(refusals[3].contains(QStringLiteral("1 tentative ")));
  EXPECT_EQ(refusals[4], l10n::vaultLockedOut(30)) << "the seconds to wait";
  page_->dialogs().answer(pin.request, QVariant());
  EXPECT_TRUE(nothingShown().isEmpty()) << "a cancelled dialog erases nothing";
  // The stored secret is still there, so five refusals and a cancelled dialog left the vault in
  // place.
  EXPECT_TRUE(secrets_->held);
  EXPECT_EQ(appearance_->zoom(), bridge::ZoomPreference::percent80);
}

TEST_F(SettingsFlowsTest, ASuccessfulResetLocksWithTheDefaultsBack) {
  // Both preferences are moved away from their defaults first; otherwise finding the defaults at
  // the end would prove nothing.
  ASSERT_TRUE(wait(appearance_->selectTheme(bridge::ThemePreference::dark)));
  ASSERT_TRUE(wait(autoLock_->select(bridge::AutoLockPreference::never)));
  page_->reset().resetDevice();
  answer("reset", true);
  const Asked pin = next("pin");
  // The right PIN is first checked, giving an empty refusal, and then sent as the dialog's answer
  // under the same request number. That answer lets the reset proceed.
  page_->dialogs().checkPin(pin.request, kPin);
  (void)QTest::qWaitFor([&] { return !checked_.empty(); }, 30000);
  ASSERT_EQ(checked_.size(), 1u);
  EXPECT_EQ(checked_[0], std::make_pair(QString(), false));
  page_->dialogs().answer(pin.request, kPin);
  settle();
  EXPECT_FALSE(session_->unlocked());
  // Uninitialized, not merely locked: there is no vault left to open, and the secret store has
  // been emptied too.
  EXPECT_EQ(session_->accessState().status(), bridge::AccessStatus::uninitialized);
  EXPECT_EQ(appearance_->theme(), bridge::ThemePreference::system);
  EXPECT_EQ(appearance_->zoom(), bridge::ZoomPreference::percent100);
  EXPECT_EQ(autoLock_->preference(), bridge::AutoLockPreference::minutes5);
  EXPECT_FALSE(secrets_->held);
}

TEST_F(SettingsFlowsTest, EraseEverywhereIsOfferedOnlyWithSyncOn) {
  EXPECT_FALSE(page_->reset().eraseAvailable());
  page_->sync().setSyncSwitch(true);
  // Offering the erasure depends on the stored setting, so it becomes available after the save.
  page_->sync().saveSync();
  EXPECT_EQ(shown(), QStringList{texts::saved()});
  EXPECT_TRUE(page_->reset().eraseAvailable());
  EXPECT_TRUE(page_->sync().canSyncNow());

  shown_.clear();
  page_->sync().setRelayText(QStringLiteral("http://203.0.113.5"));
  // The switch is turned off in the same save as a relay address the core refuses. Nothing of it
  // may be kept, so both fields must return to their stored values, not just the faulty one.
  page_->sync().setSyncSwitch(false);
  page_->sync().saveSync();
  // The size is asserted before the first message is read, as an empty list has no element to
  // index.
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown_[0],
            errors::errorMessage(bridge::CallError(bridge::CoreError(
                CoreErrorCode::insecureRelayUrl, std::nullopt, std::nullopt, std::nullopt))));
  EXPECT_TRUE(page_->sync().syncSwitch()) << "back to the stored switch";
  EXPECT_NE(page_->sync().relayText(), QStringLiteral("http://203.0.113.5"))
      << "and the stored relay";
}

TEST_F(SettingsFlowsTest, ARenewalLocksOnceTheKeyIsNoted) {
  page_->security().renewKey();
  answer("confirmRenew", true);
  answer("pin", kPin);
  const Asked shownKey = next("renewedKey");
  // The code shown must differ from the one given when the vault was created.
  EXPECT_NE(shownKey.args.value(QStringLiteral("code")).toString(), recoveryCode_);
  EXPECT_TRUE(session_->unlocked()) << "not before the key is noted";
  // Answering this dialog means the key has been noted, and that answer triggers the lock.
  page_->dialogs().answer(shownKey.request, QVariant());
  settle();
  EXPECT_FALSE(session_->unlocked());
}

TEST_F(SettingsFlowsTest, ARenewalEndingAfterThePageWasLeftStillLocks) {
  page_->security().renewKey();
  answer("confirmRenew", true);
  answer("pin", kPin);
  // The page is deleted right after the PIN is given, before the renewed key can be shown. The
  // lock must not depend on the page, so the session is watched instead of a dialog.
  delete page_;
  page_ = nullptr;
  (void)QTest::qWaitFor([this] { return !session_->unlocked(); }, 30000);
  EXPECT_FALSE(session_->unlocked());
}

TEST_F(SettingsFlowsTest, LeavingThePageDuringEachWaitShowsNothing) {
  // Each flow takes the page as a parameter, so it can run on a fresh one that is deleted while
  // its first dialog is still waiting.
  const std::function<void(SettingsPageState&)> flows[] = {
      [](SettingsPageState& p) { p.security().showRecovery(); },
      [](SettingsPageState& p) { p.devices().addDevice(); },
      [](SettingsPageState& p) { p.security().changePin(); },
      [](SettingsPageState& p) { p.reset().resetDevice(); },
      [](SettingsPageState& p) { p.security().adoptKey(); },
      [](SettingsPageState& p) { p.security().renewKey(); },
  };
  for (const auto& flow : flows) {
    auto* page = new SettingsPageState();
    page->setController(controller_.get());
    int asked = 0;
    QObject::connect(&page->dialogs(), &SettingsDialogs::dialogRequested, page,
                     [&asked](int, SettingsDialogs::Kind, const QVariantMap&) { ++asked; });
    flow(*page);
    // No event is processed between starting the flow and this line, so the first dialog has to be
    // requested at once.
    EXPECT_EQ(asked, 1);
    delete page;
    // Runs the event loop after the deletion, so that any step still pending is carried out here,
    // with the page already gone.
    settle();
  }
  // A flow left while its core call runs.
  page_->security().showRecovery();
  answer("pin", kPin);
  delete page_;
  page_ = nullptr;
  // Leaves the core time to finish revealing the code; its result then has no page to be shown on.
  QTest::qWait(1500);
  EXPECT_TRUE(shown_.isEmpty());
  EXPECT_TRUE(session_->unlocked());
}

TEST_F(SettingsFlowsTest, AdoptionTakesAPastedPairingTextAndExplainsRefusals) {
  page_->security().adoptKey();
  // Far too short for a key, yet the PIN is still asked for, and the refusal is shown after it.
  answer("renewedKeyEntry", QStringLiteral("ABCD"));
  answer("pin", kPin);
  EXPECT_EQ(
      shown(),
      QStringList{QStringLiteral("Clé de récupération non valide. Vérifiez chaque caractère.")});

  // Taken from the controller directly, so the text is a real pairing payload for this vault.
  const QString pairing = *wait(controller_->pairingPayload(kPin));
  shown_.clear();
  page_->security().adoptKey();
  // Spaces and line breaks around the text imitate a careless paste, which must be accepted like
  // the bare text. The wait below ends on either outcome, a lock or a message, so a refusal is
  // reported quickly with its words.
  answer("renewedKeyEntry", QStringLiteral(" \n") + pairing + QStringLiteral(" \n"));
  answer("pin", kPin);
  (void)QTest::qWaitFor([this] { return !session_->unlocked() || !shown_.isEmpty(); }, 30000);
  EXPECT_TRUE(shown_.isEmpty()) << shown_.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(session_->unlocked()) << "an adoption locks";
}

// A plain test without the fixture: the function turns an error into text and needs no vault.
TEST(AdoptionFailure, AKeyOfAnotherVaultHasItsOwnText) {
  const auto coreError = [](CoreErrorCode code) {
    return bridge::CallError(bridge::CoreError(code, std::nullopt, std::nullopt, std::nullopt));
  };
  EXPECT_EQ(adoptionFailureText(coreError(CoreErrorCode::recoveryCodeMismatch)),
            QStringLiteral("Cette clé n\u2019est pas la nouvelle clé de ce coffre."));
  // Of the codes tried here, the mismatch alone gets its own wording. These two must give exactly
  // the application's general message for the same error.
  for (CoreErrorCode code : {CoreErrorCode::invalidRecoveryCode, CoreErrorCode::wrongPin}) {
    EXPECT_EQ(adoptionFailureText(coreError(code)), errors::errorMessage(coreError(code)));
  }
}

}  // namespace
}  // namespace tavrel::client::settings
