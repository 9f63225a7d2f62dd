// The vault gate's steps on the real core in a temporary folder, with the
// device secret in memory (a store that can refuse writes for the mends,
// and fail its check or reads as a store that does not answer) and a
// manual clock for the lock-out's countdown.
#include "client/modules/vault/vault_flow_controller.h"

#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

#include "client/foundation/async/future_steps.h"
#include "client/foundation/security/tests/vault_fixture.h"
#include "client/foundation/timing/manual_clock.h"
#include "client/testing/shell/shell_session.h"
#include "client/testing/signals/notified_properties.h"

namespace tavrel::client::vault {
namespace {

using namespace std::chrono_literals;
using security::testing::CoreVaultTest;
using security::testing::MemorySecretStore;
using security::testing::wait;

// createThroughTheGate() sets this PIN, so later unlocks and resets of such a vault need it.
const QString kPin = QStringLiteral("123456");
const QString kWrongPin = QStringLiteral("000000");
// Typed as the new PIN in restores, so that it differs from the PIN the vault was created with.
const QString kOtherPin = QStringLiteral("246810");

// The expected texts are written out here instead of being taken from the app's own functions, so
// a changed wording fails a case. The escapes are typographic characters that have to match
// exactly.
QString generic() { return QStringLiteral("Une erreur s\u2019est produite. Réessayez."); }
// Expected in two places: as the message of an unlock when the store holds no secret, and as the
// notice beside a new recovery key when the secret could not be written.
QString secretInvalidText() {
  return QStringLiteral(
      "Cet appareil ne peut plus être déverrouillé avec le code PIN. Utilisez votre clé de "
      "récupération.");
}

// For a store that fails its check before a creation or a restore, when the vault and the secret
// are still as they were.
QString storeSilentNothingChanged() {
  return QStringLiteral(
      "Le trousseau de clés de cet ordinateur ne répond pas\u202F: rien n\u2019a été créé ni "
      "remplacé. Ouvrez une session avec un trousseau (GNOME Keyring ou KWallet), puis "
      "réessayez.");
}
// For an unlock whose read gets no answer. The secret may well be there, so this text must differ
// from the one for a lost secret.
QString storeSilentSecretUnread() {
  return QStringLiteral(
      "Le trousseau de clés de cet ordinateur ne répond pas\u202F: la clé de cet appareil ne peut "
      "pas être lue. Ouvrez une session avec un trousseau (GNOME Keyring ou KWallet), puis "
      "réessayez.");
}

// The core's sync settings, made to fail when asked.
class SyncSettings : public sync::CoreSyncRepository {
 public:
  QFuture<bridge::Result<bridge::SyncSettings>> updateSettings(
      const std::optional<QString>& relayUrl, bool enabled) override {
    // The call is recorded before the refusal is decided, so calls also lists the refused ones.
    calls.push_back({relayUrl, enabled});
    if (!refuse) return sync::CoreSyncRepository::updateSettings(relayUrl, enabled);
    // The refusal comes as a finished future holding an error, the way a core failure reaches the
    // caller, and not as an exception.
    return async::readyFuture(bridge::Result<bridge::SyncSettings>(tavrel::make_unexpected(
        bridge::CallError(bridge::CoreFailure{QStringLiteral("refused")}))));
  }
  bool refuse = false;
  std::vector<std::pair<std::optional<QString>, bool>> calls;
};

// The services live as long as the case while the flows come and go. What one flow leaves behind,
// such as a lock-out, a stored secret or the restored mark, is therefore found by the next one, as
// on a new visit to the page.
class VaultFlowTest : public CoreVaultTest {
 protected:
  void SetUp() override {
    CoreVaultTest::SetUp();
    vault_ = std::make_shared<security::VaultService>(
        std::make_shared<security::CoreVaultRepository>(), secrets_,
        std::make_shared<security::NoBiometricKeyStore>());
    // Without a monitor and a LAN sync the session opens and locks the vault but runs no sync.
    session_ = std::make_shared<session::AppSession>(vault_, nullptr, nullptr);
  }

  std::unique_ptr<VaultFlowController> open() {
    // Each call builds a new controller, which picks its first step from the state of the vault:
    // Welcome without one, Unlock with a locked one.
    auto flow = std::make_unique<VaultFlowController>(vault_, session_, sync_, clock_, lifecycle_);
    flow->setRestoredVault(restored_);
    return flow;
  }
  // Digits one by one, as the PIN entry reports them.
  static void type(VaultFlowController& flow, const QString& pin) {
    // For "123456" the flow gets "1", "12" and so on up to all six digits, and then the submit
    // with the full PIN.
    for (qsizetype i = 1; i <= pin.size(); ++i) flow.updatePin(pin.left(i));
    flow.submitPin(pin);
  }
  // Until the core has answered: the step moved on, or the vault opened
  // (an unlock or a restore stays on its step until the page leaves).
  void settle(VaultFlowController& flow, VaultStep busy) {
    // Pass the step that is expected to be busy. The session has to be locked beforehand, because
    // an open one ends the loop at once, before the core has answered.
    while (flow.step() == busy && !session_->unlocked())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // A vault made through the gate, left unlocked; its recovery code.
  QString createThroughTheGate() {
    auto flow = open();
    flow->startCreate();
    // The same PIN goes in twice, first for ChoosePin and then for ConfirmPin; the second entry
    // starts the creation.
    type(*flow, kPin);
    type(*flow, kPin);
    settle(*flow, VaultStep::Creating);
    EXPECT_EQ(flow->step(), VaultStep::RecoveryCode);
    // The key has to be acknowledged before finish(), which is what opens the session.
    flow->acknowledgeRecovery(true);
    flow->finish();
    return flow->recoveryCode();
  }
  // A function of its own because ASSERT_TRUE returns from the function it stands in, which must
  // then be void. result() waits until the lock is done.
  void lock() { ASSERT_TRUE(session_->lock().result()); }

  // The cases change this store between steps: they empty it, or make its writes, its check or its
  // reads fail.
  std::shared_ptr<MemorySecretStore> secrets_ = std::make_shared<MemorySecretStore>();
  std::shared_ptr<security::VaultService> vault_;
  std::shared_ptr<session::AppSession> session_;
  std::shared_ptr<SyncSettings> sync_ = std::make_shared<SyncSettings>();
  std::shared_ptr<lifecycle::RestoredVault> restored_ =
      std::make_shared<lifecycle::RestoredVault>();
  // Time for the countdown moves only through advance(), so no case has to sit through a lock-out.
  timing::ManualClock clock_;
  lifecycle::AppLifecycle lifecycle_;
};

TEST_F(VaultFlowTest, FirstStartCreatesTheVaultAfterAMatchingConfirmation) {
  auto flow = open();
  EXPECT_EQ(flow->step(), VaultStep::Welcome);
  flow->startCreate();
  EXPECT_EQ(flow->step(), VaultStep::ChoosePin);
  type(*flow, kPin);
  EXPECT_EQ(flow->step(), VaultStep::ConfirmPin);
  // The entry is emptied on the change of step, otherwise the confirmation would begin with the
  // digits of the first PIN.
  EXPECT_EQ(flow->pin(), QString());
  type(*flow, QStringLiteral("654321"));
  // A mismatch goes back to the first entry and not to the confirmation, so both PINs are typed
  // again below.
  EXPECT_EQ(flow->step(), VaultStep::ChoosePin);
  EXPECT_EQ(flow->message(), QStringLiteral("Les codes PIN ne correspondent pas. Recommencez."));
  EXPECT_EQ(flow->pin(), QString());

  type(*flow, kPin);
  type(*flow, kPin);
  settle(*flow, VaultStep::Creating);
  ASSERT_EQ(flow->step(), VaultStep::RecoveryCode);
  EXPECT_EQ(flow->recoveryCode().size(), 69);
  EXPECT_EQ(flow->notice(), QString());
  EXPECT_FALSE(session_->unlocked()) << "the shell stays out of reach until Continuer";
  flow->acknowledgeRecovery(true);
  // The spy is attached before finish(), which emits the signal while it runs.
  QSignalSpy outcomes(flow.get(), &VaultFlowController::unlocked);
  flow->finish();
  EXPECT_EQ(outcomes.size(), 1);
  EXPECT_TRUE(session_->unlocked());
  EXPECT_EQ(secrets_->held->size(), 32);
}

TEST_F(VaultFlowTest, WrongPinsCountDownToALockOutThatSurvivesARestart) {
  createThroughTheGate();
  lock();
  auto flow = open();
  ASSERT_EQ(flow->step(), VaultStep::Unlock);
  // One text for each of the first four failures, with the singular "tentative" for the last. The
  // fifth failure, after the loop, starts the lock-out.
  const QString texts[] = {
      QStringLiteral("Code PIN incorrect. Il vous reste 4 tentatives avant un blocage temporaire."),
      QStringLiteral("Code PIN incorrect. Il vous reste 3 tentatives avant un blocage temporaire."),
      QStringLiteral("Code PIN incorrect. Il vous reste 2 tentatives avant un blocage temporaire."),
      QStringLiteral("Code PIN incorrect. Il vous reste 1 tentative avant un blocage temporaire."),
  };
  for (const QString& text : texts) {
    type(*flow, kWrongPin);
    settle(*flow, VaultStep::Unlocking);
    EXPECT_EQ(flow->step(), VaultStep::Unlock);
    EXPECT_EQ(flow->message(), text);
    EXPECT_EQ(flow->pin(), QString());
  }
  flow->updatePin(QStringLiteral("1"));
  EXPECT_EQ(flow->message(), QString()) << "the next digit removes the message";
  // The entry is emptied again, so the fifth attempt starts like the others.
  flow->updatePin(QString());

  type(*flow, kWrongPin);
  settle(*flow, VaultStep::Unlocking);
  EXPECT_EQ(flow->message(), QStringLiteral("Trop de tentatives. Réessayez dans 30\u00A0s."));
  EXPECT_FALSE(flow->pinEnabled());
  // One tick of the manual clock takes the text from 30 to 29 seconds.
  clock_.advance(1s);
  EXPECT_EQ(flow->message(), QStringLiteral("Trop de tentatives. Réessayez dans 29\u00A0s."));

  // A new visit (as after a restart) counts from the core's own end time.
  auto again = open();
  EXPECT_EQ(again->step(), VaultStep::Unlock);
  // A lower bound and not an exact number, because the seconds left depend on how long the steps
  // since the fifth failure took.
  EXPECT_GE(again->lockoutSeconds(), 28);
  EXPECT_FALSE(again->pinEnabled());
  // 40 s is past the end of the 30 s lock-out, so the countdown has to stop at 0 and not run below
  // it.
  clock_.advance(40s);
  EXPECT_EQ(again->lockoutSeconds(), 0);
  EXPECT_TRUE(again->pinEnabled());
  EXPECT_EQ(again->message(), QString());
  // Both visits are still alive and share this clock, so nothing pending means that the tickers of
  // both have stopped.
  EXPECT_EQ(clock_.pending(), 0u) << "the ticker stops at 0";
}

TEST_F(VaultFlowTest, TheRightPinOpensTheVaultAndALostSecretShowsItsText) {
  createThroughTheGate();
  lock();
  auto flow = open();
  QSignalSpy outcomes(flow.get(), &VaultFlowController::unlocked);
  type(*flow, kPin);
  settle(*flow, VaultStep::Unlocking);
  EXPECT_EQ(outcomes.size(), 1);
  EXPECT_TRUE(session_->unlocked());
  lock();

  // Copied before the store is emptied, because the same secret has to go back for the second half
  // of the case.
  const QByteArray kept = *secrets_->held;
  secrets_->held.reset();
  auto lost = open();
  type(*lost, kPin);
  settle(*lost, VaultStep::Unlocking);
  EXPECT_EQ(lost->message(), secretInvalidText());
  secrets_->held = kept;
  // Had the attempt without a secret counted as a wrong PIN, this would be the second failure and
  // the text would say 3 attempts instead of 4.
  type(*lost, kWrongPin);
  settle(*lost, VaultStep::Unlocking);
  EXPECT_EQ(
      lost->message(),
      QStringLiteral("Code PIN incorrect. Il vous reste 4 tentatives avant un blocage temporaire."))
      << "the core's counter did not move";
}

TEST_F(VaultFlowTest, RestoreFromAKeyOrAPairingTextAndBack) {
  const QString code = createThroughTheGate();
  // The reset takes the vault away and the refresh tells the session, so the next flow starts at
  // Welcome with a key whose vault is gone from this device.
  ASSERT_TRUE(wait(vault_->resetDevice(kPin)));
  ASSERT_TRUE(session_->refresh());

  auto flow = open();
  ASSERT_EQ(flow->step(), VaultStep::Welcome);
  flow->startRestore();
  flow->back();
  EXPECT_EQ(flow->step(), VaultStep::Welcome) << "no vault: back to the welcome";
  flow->startRestore();
  flow->submitRestoreCode();  // Enter in the empty field
  EXPECT_EQ(flow->step(), VaultStep::RestoreCode);
  EXPECT_EQ(flow->restoreError(),
            QStringLiteral("Clé de récupération non valide. Vérifiez chaque caractère."));
  flow->updateRestoreInput(QStringLiteral("tavrel://pair?code=") + code +
                           QStringLiteral("&sync=1&relay=wss%3A%2F%2Frelay.example.org%2F"));
  EXPECT_EQ(flow->restoreError(), QString());
  flow->submitRestoreCode();
  ASSERT_EQ(flow->step(), VaultStep::RestoreChoosePin);
  // The field is cut down to the key, while the flow keeps the sync part of the text for after the
  // restore.
  EXPECT_EQ(flow->restoreInput(), code) << "the field shows the key read";
  type(*flow, QStringLiteral("246810"));
  type(*flow, QStringLiteral("246810"));
  QSignalSpy outcomes(flow.get(), &VaultFlowController::unlocked);
  settle(*flow, VaultStep::Restoring);
  // settle() returns as soon as the session is open, which can be before the signal, so the signal
  // is waited for separately.
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 1; }, 20000));
  EXPECT_TRUE(session_->unlocked());
  ASSERT_EQ(sync_->calls.size(), 1u);
  EXPECT_EQ(sync_->calls[0].first, QStringLiteral("wss://relay.example.org/"));
  EXPECT_TRUE(sync_->calls[0].second);
  // Read back from the core itself, which shows that the settings were stored and not just passed
  // to the repository.
  const auto settings = wait(bridge::syncSettings());
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->enabled());

  lock();
  auto locked = open();
  locked->startRestore();
  locked->back();
  EXPECT_EQ(locked->step(), VaultStep::Unlock) << "a vault exists: back to unlock";
}

TEST_F(VaultFlowTest, AnotherVaultsKeyAsksBeforeReplacing) {
  // The first vault is reset and a second one created, so this key is valid but belongs to a vault
  // other than the one on the device.
  const QString other = createThroughTheGate();
  ASSERT_TRUE(wait(vault_->resetDevice(kPin)));
  ASSERT_TRUE(session_->refresh());
  createThroughTheGate();
  lock();
  sync_->refuse = true;

  auto flow = open();
  flow->startRestore();
  // The text asks for sync without a relay, so a sync setting is due after the restore, and the
  // repository now refuses it.
  flow->updateRestoreInput(QStringLiteral("tavrel://pair?code=") + other +
                           QStringLiteral("&sync=1"));
  flow->submitRestoreCode();
  type(*flow, kPin);
  type(*flow, kPin);
  settle(*flow, VaultStep::Restoring);
  // The restore stops before anything is replaced: the flow is back on the confirmation step with
  // the question open.
  ASSERT_TRUE(flow->replacePending());
  EXPECT_EQ(flow->step(), VaultStep::RestoreConfirmPin);
  flow->confirmReplace(false);
  EXPECT_EQ(flow->step(), VaultStep::RestoreCode);
  EXPECT_EQ(flow->restoreInput(), other) << "the key stays in the field";
  EXPECT_FALSE(flow->replacePending());

  // After the refusal the whole path is walked again, including both PIN entries; the PIN typed
  // before is not kept.
  flow->submitRestoreCode();
  type(*flow, kPin);
  type(*flow, kPin);
  settle(*flow, VaultStep::Restoring);
  ASSERT_TRUE(flow->replacePending());
  QSignalSpy outcomes(flow.get(), &VaultFlowController::unlocked);
  // Accepting carries the pending restore on with the PIN already typed, so no digits are entered
  // here.
  flow->confirmReplace(true);
  settle(*flow, VaultStep::Restoring);
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 1; }, 20000));
  EXPECT_TRUE(session_->unlocked()) << "a refused sync setting does not fail the restore";
}

// A new computer (the data gone with a device reset) restored from the
// key: the vault opens marked as restored, its data still to come; a
// refused restore marks nothing, and a vault created later in the same
// run has nothing to come back.
TEST_F(VaultFlowTest, ARestoreOnANewComputerMarksItsDataAsStillToCome) {
  const QString code = createThroughTheGate();
  EXPECT_FALSE(restored_->awaitingData()) << "a new vault";
  ASSERT_TRUE(wait(vault_->resetDevice(kPin)));
  ASSERT_TRUE(session_->refresh());

  auto refused = open();
  refused->startRestore();
  refused->updateRestoreInput(QStringLiteral("AAAA-BBBB"));
  refused->submitRestoreCode();
  // No settle() is needed, as a malformed key is refused within the submit itself and does not
  // reach the PIN steps.
  EXPECT_EQ(refused->step(), VaultStep::RestoreCode);
  EXPECT_FALSE(restored_->awaitingData());
  refused.reset();

  auto flow = open();
  flow->startRestore();
  flow->updateRestoreInput(code);
  flow->submitRestoreCode();
  type(*flow, kOtherPin);
  type(*flow, kOtherPin);
  QSignalSpy outcomes(flow.get(), &VaultFlowController::unlocked);
  settle(*flow, VaultStep::Restoring);
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 1; }, 20000));
  EXPECT_TRUE(restored_->awaitingData());

  // The restore replaced the PIN, so this reset takes the new one.
  ASSERT_TRUE(wait(vault_->resetDevice(kOtherPin)));
  ASSERT_TRUE(session_->refresh());
  createThroughTheGate();
  // The flows of this case share restored_, so the mark set by the restore has to be gone by now.
  EXPECT_FALSE(restored_->awaitingData()) << "a vault created afterwards";
}

// After a renewal, the key written down at the vault's creation is this
// vault's own key, replaced: the restore is refused with its text on the
// restore step, the key still in the field, nothing asks to replace this
// device's data and the core stays locked; the latest key then restores
// the vault.
TEST_F(VaultFlowTest, AKeyReplacedByARenewalIsRefusedWithoutAReplaceOffer) {
  const QString first = createThroughTheGate();
  const auto renewed = wait(vault_->renewRecoveryKey(kPin));
  ASSERT_TRUE(renewed);
  ASSERT_TRUE(session_->refresh());
  // A renewal closes the vault, and the session knows it after the refresh, so no lock() is called
  // here.
  ASSERT_FALSE(session_->unlocked());

  auto flow = open();
  ASSERT_EQ(flow->step(), VaultStep::Unlock);
  flow->startRestore();
  flow->updateRestoreInput(first);
  flow->submitRestoreCode();
  // The replaced key is well formed and passes this step; the refusal comes from the restore
  // itself, after the PINs.
  ASSERT_EQ(flow->step(), VaultStep::RestoreChoosePin);
  type(*flow, kOtherPin);
  type(*flow, kOtherPin);
  settle(*flow, VaultStep::Restoring);
  EXPECT_FALSE(flow->replacePending()) << "no offer to replace the data";
  EXPECT_EQ(flow->step(), VaultStep::RestoreCode);
  EXPECT_EQ(flow->restoreError(),
            QStringLiteral("Cette clé de récupération a été remplacée. Utilisez la dernière clé "
                           "de récupération de ce coffre."));
  EXPECT_EQ(flow->restoreInput(), first) << "the key stays in the field";
  const auto state = vault_->accessState();
  ASSERT_TRUE(state);
  EXPECT_EQ(state->status(), bridge::AccessStatus::locked);

  QSignalSpy outcomes(flow.get(), &VaultFlowController::unlocked);
  // The same flow goes on: the new key overwrites the old one in the field, and the error does not
  // stand in the way of a second attempt.
  flow->updateRestoreInput(*renewed);
  flow->submitRestoreCode();
  type(*flow, kOtherPin);
  type(*flow, kOtherPin);
  settle(*flow, VaultStep::Restoring);
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 1; }, 20000));
  EXPECT_TRUE(session_->unlocked());
}

TEST_F(VaultFlowTest, ASecretThatCannotBeStoredStillShowsTheKeyWithAWarning) {
  // Only writing fails, while the store's check still passes, so the creation goes through and the
  // vault exists without a stored secret. The recovery key is then the way back in, and the step
  // must still show it.
  secrets_->failWrites = true;
  auto flow = open();
  flow->startCreate();
  type(*flow, kPin);
  type(*flow, kPin);
  settle(*flow, VaultStep::Creating);
  ASSERT_EQ(flow->step(), VaultStep::RecoveryCode);
  EXPECT_EQ(flow->recoveryCode().size(), 69);
  EXPECT_EQ(flow->notice(), secretInvalidText());
}

TEST_F(VaultFlowTest, AFailingRestoreReturnsToItsStepWithTheCoreLocked) {
  const QString code = createThroughTheGate();
  ASSERT_TRUE(wait(vault_->resetDevice(kPin)));
  ASSERT_TRUE(session_->refresh());
  // Set after the first vault is made, because that creation has to store its own secret.
  secrets_->failWrites = true;
  auto flow = open();
  flow->startRestore();
  flow->updateRestoreInput(code);
  flow->submitRestoreCode();
  type(*flow, kPin);
  type(*flow, kPin);
  settle(*flow, VaultStep::Restoring);
  EXPECT_EQ(flow->step(), VaultStep::RestoreCode);
  EXPECT_EQ(flow->restoreError(), generic());
  // The core is asked directly as well as the session, since a vault left open in the core would
  // not show in the session's own view.
  EXPECT_EQ(vault_->accessState()->status(), bridge::AccessStatus::locked);
  EXPECT_FALSE(session_->unlocked());
}

TEST_F(VaultFlowTest, AStoreThatDoesNotAnswerIsNamedOnTheStepWhereTheUserActed) {
  // The check fails before anything is created, unlike a failing write, which is found when the
  // vault already exists.
  secrets_->checkFault = bridge::SecureStoreFault::unavailable;
  auto refused = open();
  refused->startCreate();
  type(*refused, kPin);
  type(*refused, kPin);
  settle(*refused, VaultStep::Creating);
  // The flow returns to the step where the PIN is chosen, and the core must still have no vault.
  EXPECT_EQ(refused->step(), VaultStep::ChoosePin);
  EXPECT_EQ(refused->message(), storeSilentNothingChanged());
  EXPECT_EQ(vault_->accessState()->status(), bridge::AccessStatus::uninitialized);
  refused.reset();

  secrets_->checkFault.reset();
  const QString code = createThroughTheGate();
  lock();
  // The store stops answering: the unlock says so, not that the secret is gone.
  secrets_->readFault = bridge::SecureStoreFault::unavailable;
  auto unread = open();
  type(*unread, kPin);
  settle(*unread, VaultStep::Unlocking);
  EXPECT_EQ(unread->step(), VaultStep::Unlock);
  EXPECT_EQ(unread->message(), storeSilentSecretUnread());
  // Any other read fault gets the general text, as advice about opening a keyring would not apply.
  secrets_->readFault = bridge::SecureStoreFault::other;
  type(*unread, kPin);
  settle(*unread, VaultStep::Unlocking);
  EXPECT_EQ(unread->message(), generic());
  unread.reset();

  secrets_->readFault.reset();
  secrets_->checkFault = bridge::SecureStoreFault::unavailable;
  // Kept for the comparison after the failed restore, which must leave the stored secret byte for
  // byte as it was.
  const QByteArray kept = *secrets_->held;
  auto restore = open();
  restore->startRestore();
  restore->updateRestoreInput(code);
  restore->submitRestoreCode();
  type(*restore, kOtherPin);
  type(*restore, kOtherPin);
  settle(*restore, VaultStep::Restoring);
  EXPECT_EQ(restore->step(), VaultStep::RestoreCode);
  EXPECT_EQ(restore->restoreError(), storeSilentNothingChanged());
  EXPECT_EQ(*secrets_->held, kept);
  restore.reset();

  // Once the store answers again, the PIN still opens the vault.
  secrets_->checkFault.reset();
  auto back = open();
  QSignalSpy outcomes(back.get(), &VaultFlowController::unlocked);
  type(*back, kPin);
  settle(*back, VaultStep::Unlocking);
  EXPECT_EQ(outcomes.size(), 1);
}

// A property is notified when its value changed, and only then: a typed
// digit tells the PIN alone, a new step what it shows.
TEST_F(VaultFlowTest, EachPropertyIsNotifiedOnlyWhenItChanged) {
  auto flow = open();
  // take() gives the names of the properties notified since the last call, separated by spaces,
  // and starts afresh.
  tavrel::testing::NotifiedProperties spies(flow.get());
  flow->startCreate();
  EXPECT_EQ(spies.take(), "step");
  flow->updatePin(QStringLiteral("1"));
  EXPECT_EQ(spies.take(), "pin");
  flow->updatePin(QStringLiteral("1"));
  // The same digit again is no change, so nothing is notified.
  EXPECT_EQ(spies.take(), "");
  type(*flow, kPin);
  // The PIN grows and is then cleared with the step. The message was empty before and stays empty,
  // so it is not among the names.
  EXPECT_EQ(spies.take(), "step pin");
  type(*flow, QStringLiteral("654321"));
  EXPECT_EQ(spies.take(), "step pin message");
  flow->updateRestoreInput(QStringLiteral("abc"));
  // The submit becomes possible with any text in the field, even one that is no key; the form is
  // checked on submit.
  EXPECT_EQ(spies.take(), "restoreInput canSubmitRestore");
}

TEST_F(VaultFlowTest, NothingChangesAfterDispose) {
  createThroughTheGate();
  lock();
  auto flow = open();
  type(*flow, kWrongPin);
  // The PIN has been sent and the core has not answered yet, so the dispose below falls in the
  // middle of an unlock.
  ASSERT_EQ(flow->step(), VaultStep::Unlocking);
  flow->dispose();
  // Attached after dispose(), so that what the dispose itself may notify does not count.
  tavrel::testing::NotifiedProperties changes(flow.get());
  QTest::qWait(1500);  // the core's answer arrives
  EXPECT_EQ(flow->step(), VaultStep::Unlocking);
  EXPECT_EQ(changes.take(), "");
  // Calls from the page are ignored as well after the dispose, not just the late answer.
  flow->startCreate();
  EXPECT_EQ(flow->step(), VaultStep::Unlocking);
}

TEST_F(VaultFlowTest, TheBiometricPromptOpensByItselfOnlyAfterAColdStartOrAway) {
  createThroughTheGate();
  // The reason of the last lock decides: a user who locked the app, or left it idle, is not met
  // with a prompt. No reason stands for a start without a lock in this run.
  const struct {
    const char* name;
    std::optional<session::LockReason> reason;
    bool autoPrompt;
  } rows[] = {
      {"cold start", std::nullopt, true},
      {"away", session::LockReason::away, true},
      {"idle", session::LockReason::idle, false},
      {"manual", session::LockReason::manual, false},
  };
  for (const auto& row : rows) {
    if (row.reason) {
      // The first row with a reason finds the session still open from the creation; the later ones
      // find it locked by the row before and have to unlock it first.
      if (!session_->unlocked()) {
        ASSERT_TRUE(wait(vault_->unlockWithPin(kPin)));
      }
      ASSERT_TRUE(session_->refresh());
      ASSERT_TRUE(session_->lock(*row.reason).result());
    }
    auto flow = open();
    EXPECT_EQ(flow->autoPrompt(), row.autoPrompt) << row.name;
    // Leaving the foreground and coming back makes it due again.
    flow->appMoved(false);
    // The return makes the prompt due even in the idle and manual rows, where it was not due at
    // first.
    flow->appMoved(true);
    EXPECT_TRUE(flow->autoPrompt()) << row.name;
  }
}

}  // namespace
}  // namespace tavrel::client::vault
