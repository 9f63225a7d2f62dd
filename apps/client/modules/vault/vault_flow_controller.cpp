/*
 * Drives the vault gate as a set of steps: creating a vault, restoring one from a recovery key,
 * and unlocking by PIN or biometrics. User actions come in as method calls, most changes of step
 * pass through go(), and calls to the vault service answer later in continuations on this object.
 * Texts are not stored but worked out from the step, the last error and the flags. After a change,
 * notify() compares a snapshot with the one before and emits the signals that differ. A lock-out
 * counts down on the injected clock beside the steps, and blocks both ways of unlocking while it
 * lasts.
 */
#include "client/modules/vault/vault_flow_controller.h"

#include <utility>

#include "client/l10n/app_localizations.h"
#include "client/l10n/biometric_texts.h"
#include "client/l10n/error_message.h"
#include "vault_texts.h"

namespace tavrel::client::vault {
namespace {

using bridge::CallError;
using bridge::CoreError;
using bridge::CoreErrorCode;

// Null when the error is not one of the core's. The pointer looks into the argument, so it is good
// only as long as that error lives.
const CoreError* coreErrorOf(const CallError& error) { return std::get_if<CoreError>(&error); }

bool hasCode(const CallError& error, CoreErrorCode code) {
  const CoreError* core = coreErrorOf(error);
  return core != nullptr && core->code() == code;
}

// Made up here to borrow its text: notice() shows it when a creation worked but the secret was not
// stored.
CallError deviceSecretInvalid() {
  return CallError(
      CoreError(CoreErrorCode::deviceSecretInvalid, std::nullopt, std::nullopt, std::nullopt));
}

}  // namespace

// The switch has no default, so a compiler can warn when a new step lacks a name; Unlocking leaves
// it for the return at the end.
QString nameOf(VaultStep step) {
  switch (step) {
    case VaultStep::Welcome:
      return QStringLiteral("welcome");
    case VaultStep::ChoosePin:
      return QStringLiteral("choosePin");
    case VaultStep::ConfirmPin:
      return QStringLiteral("confirmPin");
    case VaultStep::Creating:
      return QStringLiteral("creating");
    case VaultStep::RecoveryCode:
      return QStringLiteral("recoveryCode");
    case VaultStep::RestoreCode:
      return QStringLiteral("restoreCode");
    case VaultStep::RestoreChoosePin:
      return QStringLiteral("restoreChoosePin");
    case VaultStep::RestoreConfirmPin:
      return QStringLiteral("restoreConfirmPin");
    case VaultStep::Restoring:
      return QStringLiteral("restoring");
    case VaultStep::Unlock:
      return QStringLiteral("unlock");
    case VaultStep::Unlocking:
      break;
  }
  return QStringLiteral("unlocking");
}

QString toString(VaultStep step) { return QStringLiteral("VaultStep.") + nameOf(step); }

// The session and the sync repository may be null and are checked before use; the vault service is
// needed. The clock and the lifecycle are passed by reference and have to outlive the controller.
VaultFlowController::VaultFlowController(std::shared_ptr<security::VaultService> vault,
                                         std::shared_ptr<session::VaultSession> session,
                                         std::shared_ptr<sync::SyncRepository> sync,
                                         timing::Clock& clock, lifecycle::AppLifecycle& lifecycle,
                                         QObject* parent)
    : QObject(parent),
      vault_(std::move(vault)),
      session_(std::move(session)),
      sync_(std::move(sync)),
      clock_(clock),
      lifecycle_(lifecycle) {
  // When the length cannot be read, pinLength_ keeps its initial value.
  if (const bridge::Result<quint32> length = vault_->pinLength()) pinLength_ = int(*length);
  const std::optional<session::LockReason> reason =
      session_ ? session_->lastLockReason() : std::nullopt;
  // Biometrics are offered unasked on a first visit or after a lock while away. After another
  // reason, such as idle, the user has to ask for them.
  autoPrompt_ = !reason || *reason == session::LockReason::away;
  const bridge::Result<bridge::AccessState> state = vault_->accessState();
  // A state that cannot be read leads to Unlock, so a new vault is offered only when the core says
  // there is none.
  step_ = state && state->status() == bridge::AccessStatus::uninitialized ? VaultStep::Welcome
                                                                          : VaultStep::Unlock;
  // The core keeps the lock-out's end, so it survives a restart.
  if (const bridge::Result<bridge::AccessState> again = vault_->accessState();
      again && again->lockoutSeconds()) {
    startLockout(*again->lockoutSeconds());
  }
  if (step_ == VaultStep::Unlock) loadBiometricUnlock();
  // The snapshot that the first notify() compares with; what was set up above is therefore not
  // announced as a change.
  shown_ = current();
  connect(&lifecycle_, &lifecycle::AppLifecycle::stateChanged, this,
          &VaultFlowController::onLifecycle);
}

VaultFlowController::~VaultFlowController() { lockoutTimer_.reset(); }

// One text at a time. While PINs are chosen, a mismatch goes before an error; at the unlock step a
// running lock-out goes before the error that started it.
QString VaultFlowController::message() const {
  switch (step_) {
    case VaultStep::ChoosePin:
    case VaultStep::ConfirmPin:
    case VaultStep::RestoreChoosePin:
    case VaultStep::RestoreConfirmPin:
      if (pinMismatch_) return VaultTexts::pinMismatch();
      return error_ ? errors::errorMessage(*error_) : QString();
    case VaultStep::Unlock:
      if (lockoutSeconds_ >= 1) return l10n::vaultLockedOut(lockoutSeconds_);
      return error_ ? errors::errorMessage(*error_) : QString();
    default:
      return QString();
  }
}

// The quieter second line. At the unlock step it gives way to message(), so a biometric failure
// shows only when no error or countdown does.
QString VaultFlowController::notice() const {
  if (step_ == VaultStep::RecoveryCode && secretNotStored_)
    return errors::errorMessage(deviceSecretInvalid());
  if (step_ != VaultStep::Unlock || !message().isEmpty() || !biometricFailure_) return QString();
  return security::biometricFailureMessage(*biometricFailure_, biometricUnlock_.support.kind)
      .value_or(QString());
}

// At the key step message() is empty, and the error appears here, beside the field.
QString VaultFlowController::restoreError() const {
  if (step_ != VaultStep::RestoreCode || !error_) return QString();
  return errors::errorMessage(*error_);
}

bool VaultFlowController::canUnlockWithBiometrics() const {
  return step_ == VaultStep::Unlock && biometricUnlock_.enabled && lockoutSeconds_ < 1;
}

QString VaultFlowController::biometricLabel() const {
  return l10n::vaultBiometricUnlock(security::nameOf(biometricUnlock_.support.kind));
}

bool VaultFlowController::biometricIsFace() const {
  return biometricUnlock_.support.kind == security::BiometricKind::faceId;
}

// Asks the core each time. A failed read counts as no, and back() then leads to the welcome step.
bool VaultFlowController::canLeaveRestore() {
  const bridge::Result<bridge::AccessState> state = vault_->accessState();
  return state && state->status() != bridge::AccessStatus::uninitialized;
}

// The common way to change step: it empties the PIN, drops old errors and announces everything in
// one notify(). A caller that wants its error shown sets it first and passes keepError.
void VaultFlowController::go(VaultStep step, bool keepError) {
  if (disposed_) return;
  step_ = step;
  pin_.clear();
  if (!keepError) {
    error_.reset();
    pinMismatch_ = false;
    biometricFailure_.reset();
  }
  notify();
}

void VaultFlowController::startCreate() { go(VaultStep::ChoosePin); }

void VaultFlowController::startRestore() { go(VaultStep::RestoreCode); }

// From the key step the way back depends on whether a vault exists: Unlock if so, else Welcome.
// Other steps stay where they are, but the PIN and the errors are still cleared.
void VaultFlowController::back() {
  switch (step_) {
    case VaultStep::ChoosePin:
    case VaultStep::ConfirmPin:
      return go(VaultStep::Welcome);
    case VaultStep::RestoreCode:
      return go(canLeaveRestore() ? VaultStep::Unlock : VaultStep::Welcome);
    case VaultStep::RestoreChoosePin:
    case VaultStep::RestoreConfirmPin:
      return go(VaultStep::RestoreCode);
    default:
      return go(step_);
  }
}

void VaultFlowController::updatePin(const QString& digits) {
  if (disposed_) return;
  pin_ = digits;
  // An empty entry leaves the messages alone. The entry is also emptied when a refusal is shown,
  // and clearing then would wipe the message at once.
  if (!digits.isEmpty()) {
    error_.reset();
    pinMismatch_ = false;
    biometricFailure_.reset();
  }
  notify();
}

// The step decides what a full PIN means: a first choice, its confirmation or an unlock. In the
// busy steps it is ignored, so a second submit cannot start a second call.
void VaultFlowController::submitPin(const QString& pin) {
  if (disposed_) return;
  switch (step_) {
    case VaultStep::ChoosePin:
      chosenPin_ = pin;
      return go(VaultStep::ConfirmPin);
    case VaultStep::ConfirmPin:
      if (confirm(pin, VaultStep::ChoosePin)) create(pin);
      return;
    case VaultStep::RestoreChoosePin:
      chosenPin_ = pin;
      return go(VaultStep::RestoreConfirmPin);
    case VaultStep::RestoreConfirmPin:
      if (confirm(pin, VaultStep::RestoreChoosePin)) restore(false);
      return;
    case VaultStep::Unlock:
      // During a lock-out the PIN does not reach the service at all.
      if (lockoutSeconds_ < 1) unlockWith(pin);
      return;
    default:
      return;
  }
}

// On a mismatch the first choice is forgotten as well, since either of the two entries may hold
// the slip.
bool VaultFlowController::confirm(const QString& pin, VaultStep retry) {
  if (chosenPin_ && pin == *chosenPin_) return true;
  chosenPin_.reset();
  go(retry);
  // Set after go(), which would clear it; the extra notify() then brings out the message.
  pinMismatch_ = true;
  notify();
  return false;
}

void VaultFlowController::create(const QString& pin) {
  go(VaultStep::Creating);
  // With this object as context, the continuation runs in its thread and is dropped if the object
  // is gone. The disposed_ check covers the time between dispose() and destruction.
  vault_->create(pin).then(this, [this](bridge::Result<security::CreatedVault> created) {
    if (disposed_) return;
    if (!created) {
      error_ = std::move(created).error();
      return go(VaultStep::ChoosePin, true);
    }
    recoveryCode_ = created->recoveryCode;
    // The vault exists even so, and its key has to be shown: it is then the way back in, and
    // notice() says that the device's secret is missing.
    secretNotStored_ = !created->secretStored;
    if (restoredVault_) restoredVault_->settled();
    go(VaultStep::RecoveryCode);
  });
}

void VaultFlowController::acknowledgeRecovery(bool acknowledged) {
  if (disposed_) return;
  recoveryAcknowledged_ = acknowledged;
  notify();
}

void VaultFlowController::finish() {
  if (disposed_) return;
  // The session is refreshed before the signal, so that whoever reacts to unlocked() finds it up
  // to date. A failure here does not hold the signal back.
  if (session_) (void)session_->refresh();
  emit unlocked();
}

void VaultFlowController::unlockWith(const QString& pin) {
  go(VaultStep::Unlocking);
  vault_->unlockWithPin(pin).then(this, [this](bridge::Result<void> opened) {
    if (disposed_) return;
    if (opened) return finish();
    error_ = std::move(opened).error();
    // Before go(), so that the step and the countdown are announced together.
    lockOutOn(*error_);
    go(VaultStep::Unlock, true);
  });
}

void VaultFlowController::lockOutOn(const CallError& error) {
  if (!hasCode(error, CoreErrorCode::lockedOut)) return;
  // Uses the wait the core gives, or the default when the error carries none.
  startLockout(coreErrorOf(error)->retryAfterSeconds().value_or(errors::kDefaultLockOutSeconds));
}

void VaultFlowController::startLockout(uint32_t seconds) {
  // Capped before the cast, so a huge value cannot turn negative.
  lockoutSeconds_ = int(std::min<uint32_t>(seconds, INT32_MAX));
  lockoutStart_ = lockoutSeconds_;
  // Drops a countdown that is still running; two timers would count two seconds down for each one
  // that passes.
  lockoutTimer_.reset();
  if (lockoutSeconds_ < 1) return;
  // Repeats every second until tick() lets it go at zero.
  lockoutTimer_ = clock_.start(timing::Millis(1000), true, [this] { tick(); });
}

void VaultFlowController::tick() {
  lockoutSeconds_ = std::clamp(lockoutSeconds_ - 1, 0, lockoutStart_);
  if (lockoutSeconds_ == 0) {
    // The error that began the lock-out goes with it; otherwise message() would fall back to it
    // once the countdown is over.
    error_.reset();
    // Both clocks let a timer go from inside its own call.
    lockoutTimer_.reset();
  }
  notify();
}

void VaultFlowController::updateRestoreInput(const QString& text) {
  if (disposed_) return;
  restoreInput_ = text;
  error_.reset();
  notify();
}

// Accepts what the service can parse, such as a bare key or a pairing text. Input that fails stays
// in the field with its error, and the step does not change.
void VaultFlowController::submitRestoreCode() {
  if (disposed_) return;
  bridge::Result<bridge::PairingInfo> info = vault_->parsePairingPayload(restoreInput_);
  if (!info) {
    error_ = std::move(info).error();
    notify();
    return;
  }
  restoreCode_ = info->recoveryCode();
  restoreSync_ = info->syncEnabled();
  restoreRelay_ = info->relayUrl();
  // Puts the bare key in the field, so coming back to this step shows it without the rest of a
  // pairing text.
  restoreInput_ = info->recoveryCode();
  go(VaultStep::RestoreChoosePin);
}

// Called with false first. The PIN and the key stay stored, so confirmReplace() can run it again
// with true and no new entry.
void VaultFlowController::restore(bool replace) {
  if (!restoreCode_ || !chosenPin_) return;
  go(VaultStep::Restoring);
  vault_->restore(*chosenPin_, *restoreCode_, replace)
      .then(this, [this](bridge::Result<bridge::Enrollment> restored) {
        if (disposed_) return;
        if (restored) {
          if (restoredVault_) restoredVault_->restored();
          // Sync is set up only if the parsed text asked for it and a repository is there;
          // otherwise the gate is done.
          if (!restoreSync_ || !sync_) return finish();
          QFuture<bridge::Result<bridge::SyncSettings>> settings =
              sync_->updateSettings(restoreRelay_, true);
          // A refused sync setting leaves the vault open; sync can be
          // switched on later in the settings.
          settings.then(this, [this](bridge::Result<bridge::SyncSettings> stored) {
            if (disposed_) return;
            if (!stored) restoreSync_ = false;
            finish();
          });
          return;
        }
        CallError error = std::move(restored).error();
        // The key belongs to another vault than the one on this device. Nothing is replaced yet:
        // the flag brings up the dialog, and the answer arrives in confirmReplace().
        if (hasCode(error, CoreErrorCode::recoveryCodeMismatch)) {
          replacePending_ = true;
          step_ = VaultStep::RestoreConfirmPin;
          pin_.clear();
          notify();
          return;
        }
        if (coreErrorOf(error) == nullptr) {
          // An unexpected failure (of the core, or of the secure store
          // after the core restored): the core may hold a session this
          // device cannot reopen, so it is closed again.
          const bridge::Result<bridge::AccessState> state = vault_->accessState();
          // Locks only what is really open; the error below is shown either way.
          if (state && state->status() == bridge::AccessStatus::unlocked) (void)vault_->lock();
        }
        error_ = std::move(error);
        go(VaultStep::RestoreCode, true);
      });
}

void VaultFlowController::confirmReplace(bool replace) {
  if (disposed_) return;
  // Cleared first, so the dialog closes in the same notify() that announces the next step.
  replacePending_ = false;
  if (replace) return restore(true);
  go(VaultStep::RestoreCode);
}

// Does nothing while a prompt is running, during a lock-out or when biometrics are not enabled, so
// callers need not check.
void VaultFlowController::unlockWithBiometrics() {
  if (disposed_ || biometricBusy_ || !canUnlockWithBiometrics()) return;
  // One automatic prompt for each absence. If it stayed set, closing the dialog would make the app
  // active again and bring up the next one.
  autoPrompt_ = false;
  biometricBusy_ = true;
  go(VaultStep::Unlocking);
  vault_->unlockWithBiometrics(security::biometricUnlockPrompt())
      .then(this, [this](security::BiometricResult<void> opened) {
        // Reset before the other checks, so no way out leaves biometrics blocked.
        biometricBusy_ = false;
        if (disposed_) return;
        if (opened) return finish();
        security::BiometricError error = std::move(opened).error();
        if (const auto* failed = std::get_if<security::BiometricFailure>(&error)) {
          // What was loaded about biometrics no longer holds after this failure, so it is read
          // again.
          if (failed->reason == security::BiometricFailureReason::invalidated)
            loadBiometricUnlock();
          biometricFailure_ = failed->reason;
        } else {
          // The variant's other case is an ordinary call error, which can carry a lock-out just as
          // a wrong PIN can.
          error_ = std::get<CallError>(std::move(error));
          lockOutOn(*error_);
        }
        go(VaultStep::Unlock, true);
      });
}

void VaultFlowController::promptBiometricsIfDue() {
  if (autoPrompt_ && appActive_) unlockWithBiometrics();
}

// Notes an absence and acts on the return: the automatic prompt is armed again, and at the unlock
// step the biometric state is reloaded, as it may have changed in between.
void VaultFlowController::appMoved(bool foreground) {
  if (disposed_) return;
  appActive_ = foreground;
  if (!foreground) {
    // The departure a running biometric dialog causes does not count.
    if (!biometricBusy_) wasAway_ = true;
    return;
  }
  if (wasAway_) {
    wasAway_ = false;
    autoPrompt_ = true;
    if (step_ == VaultStep::Unlock) loadBiometricUnlock();
  }
}

void VaultFlowController::pageShown() {
  const std::optional<Qt::ApplicationState> state = lifecycle_.state();
  // A state not known yet counts as the foreground, so the first prompt is not lost.
  appMoved(!state || *state == Qt::ApplicationActive);
  promptBiometricsIfDue();
}

void VaultFlowController::onLifecycle(Qt::ApplicationState state) {
  appMoved(state == Qt::ApplicationActive);
  promptBiometricsIfDue();
}

void VaultFlowController::loadBiometricUnlock() {
  vault_->biometricUnlock().then(this, [this](security::BiometricUnlock unlock) {
    if (disposed_) return;
    biometricUnlock_ = unlock;
    notify();
    // Biometrics count as not enabled until this answer, so a prompt that was due earlier can
    // start only now.
    promptBiometricsIfDue();
  });
}

VaultFlowController::Shown VaultFlowController::current() const {
  // The values have to stand in the order of the fields of Shown.
  return Shown{step_,
               pin_,
               message(),
               notice(),
               restoreError(),
               recoveryCode(),
               recoveryAcknowledged_,
               restoreInput_,
               replacePending_,
               lockoutSeconds_,
               canUnlockWithBiometrics(),
               biometricLabel(),
               biometricIsFace()};
}

void VaultFlowController::notify() {
  // The snapshot is replaced before the first signal, so a slot that calls back into the
  // controller compares with the new state. A tick from 30 to 29 at the unlock step changes the
  // message and the seconds, and emits just those two signals.
  const Shown was = std::exchange(shown_, current());
  if (was.step != shown_.step) emit stepChanged();
  if (was.pin != shown_.pin) emit pinChanged();
  if (was.message != shown_.message) emit messageChanged();
  if (was.notice != shown_.notice) emit noticeChanged();
  if (was.restoreError != shown_.restoreError) emit restoreErrorChanged();
  if (was.recoveryCode != shown_.recoveryCode) emit recoveryCodeChanged();
  if (was.recoveryAcknowledged != shown_.recoveryAcknowledged) emit recoveryAcknowledgedChanged();
  if (was.restoreInput != shown_.restoreInput) emit restoreInputChanged();
  if (was.replacePending != shown_.replacePending) emit replacePendingChanged();
  if (was.lockoutSeconds != shown_.lockoutSeconds) emit lockoutChanged();
  // The three biometric values share one signal, which is emitted once even if all of them change.
  if (was.canUnlockWithBiometrics != shown_.canUnlockWithBiometrics ||
      was.biometricLabel != shown_.biometricLabel || was.biometricIsFace != shown_.biometricIsFace)
    emit biometricsChanged();
}

// Ends the controller's work ahead of its destruction: the countdown stops, and answers that
// arrive later return at their disposed_ check.
void VaultFlowController::dispose() {
  disposed_ = true;
  lockoutTimer_.reset();
}

}  // namespace tavrel::client::vault
