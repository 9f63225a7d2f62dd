/*
 * Backs the security card: auto-lock, biometric unlock, the recovery key and the PIN. What the
 * card shows is read from the controller and the auto-lock and refreshed by their `changed`
 * signals, while the actions go through SettingsDialogs and then call the controller. Most PIN
 * actions use `withPin`, where an empty Outcome means there is nothing to show. Renewing and
 * adopting a key must also lock the session, so those flows hold the session itself and can lock
 * it after the page has gone.
 */
#include "client/modules/settings/settings_security_state.h"

#include "client/design_system/selection/choice_option.h"
#include "client/foundation/async/future_steps.h"
#include "client/foundation/preferences/auto_lock_controller.h"
#include "client/l10n/app_localizations.h"
#include "client/l10n/biometric_texts.h"
#include "client/l10n/error_message.h"
#include "client/modules/settings/settings_dialogs.h"
#include "client/modules/settings/settings_texts.h"

namespace tavrel::client::settings {
namespace {

using bridge::AutoLockPreference;
using bridge::Result;
using Outcome = SettingsDialogs::Outcome;

// Both the order in which the options are listed and the full set `selectAutoLock` accepts.
constexpr AutoLockPreference kAutoLockChoices[] = {
    AutoLockPreference::seconds30, AutoLockPreference::minutes1,  AutoLockPreference::minutes2,
    AutoLockPreference::minutes5,  AutoLockPreference::minutes10, AutoLockPreference::minutes15,
    AutoLockPreference::minutes30, AutoLockPreference::never};

QString autoLockLabel(AutoLockPreference preference) {
  const std::optional<timing::Millis> delay = session::autoLockDelay(preference);
  if (!delay) return texts::autoLockNever();
  // Whole units only: 30000 ms gives 30 and the seconds text, while 120000 ms gives 120 and then 2
  // minutes. Both divisions drop the remainder, so a delay of 90 seconds would read as 1 minute.
  const qint64 seconds = delay->count() / 1000;
  if (seconds >= 60) return l10n::settingsAutoLockMinutes(seconds / 60);
  return l10n::settingsAutoLockSeconds(seconds);
}

// A finished future, so that branches with nothing to wait for can return the same type as those
// that wait.
template <class T>
QFuture<T> ready(T value) {
  return async::readyFuture(std::move(value));
}

}  // namespace

// A mismatch here is about the key the user typed in `adoptKey`, so it gets its own text; other
// errors keep the shared wording.
QString adoptionFailureText(const bridge::CallError& error) {
  const auto* core = std::get_if<bridge::CoreError>(&error);
  if (core != nullptr && core->code() == bridge::CoreErrorCode::recoveryCodeMismatch)
    return texts::notNewKey();
  return errors::errorMessage(error);
}

SettingsSecurityState::SettingsSecurityState(SettingsDialogs& dialogs, QObject* parent)
    : QObject(parent), dialogs_(dialogs) {}

void SettingsSecurityState::follow(SettingsController* controller) {
  if (controller == controller_) return;
  QObject::disconnect(following_);
  controller_ = controller;
  if (controller_) {
    following_ = connect(controller_, &SettingsController::changed, this,
                         &SettingsSecurityState::refreshBiometric);
  }
  // Run for a null controller as well, which brings the biometric row back to its default values.
  refreshBiometric();
}

void SettingsSecurityState::followAutoLock(session::AutoLockController* autoLock) {
  if (autoLock == autoLock_) return;
  QObject::disconnect(followingAutoLock_);
  autoLock_ = autoLock;
  if (autoLock_) {
    // Signal to signal: the value and the hint are computed on reading, so there is nothing to
    // cache here.
    followingAutoLock_ = connect(autoLock_, &session::AutoLockController::changed, this,
                                 &SettingsSecurityState::autoLockChanged);
  }
  emit autoLockChanged();
}

QString SettingsSecurityState::autoLockValue() const {
  // Without an auto-lock the card shows the default preference, not an empty choice.
  return bridge::nameOf(autoLock_ ? autoLock_->preference()
                                  : session::AutoLockController::kDefault);
}

QVariantList SettingsSecurityState::autoLockOptions() {
  QVariantList options;
  for (AutoLockPreference choice : kAutoLockChoices)
    options << QVariant::fromValue(
        design_system::ChoiceOption{bridge::nameOf(choice), autoLockLabel(choice)});
  return options;
}

QString SettingsSecurityState::autoLockHint() const {
  const bool never = autoLock_ && autoLock_->preference() == AutoLockPreference::never;
  return never ? texts::autoLockNeverHint() : texts::autoLockHint();
}

// Builds a fresh snapshot of the biometric row without touching the stored one, so
// `refreshBiometric` can compare the two.
SettingsSecurityState::Biometric SettingsSecurityState::readBiometric() const {
  Biometric read;
  if (!controller_) return read;
  const security::BiometricUnlock& unlock = controller_->biometricUnlock();
  const QString kind = security::nameOf(unlock.support.kind);
  switch (unlock.support.status) {
    case security::BiometricStatus::unsupported:
      read.row = NoBiometrics;
      break;
    case security::BiometricStatus::available:
      read.row = BiometricsAvailable;
      break;
    // Any status other than unsupported and available is shown as not enrolled.
    default:
      read.row = BiometricsNotEnrolled;
  }
  read.title = l10n::vaultBiometricUnlock(kind);
  // The not-enrolled text is also set for an unsupported device, whose row is NoBiometrics.
  read.hint = unlock.support.status == security::BiometricStatus::available
                  ? texts::biometricHint()
                  : l10n::settingsBiometricNotEnrolled(kind);
  read.enabled = unlock.enabled;
  return read;
}

void SettingsSecurityState::refreshBiometric() {
  Biometric read = readBiometric();
  // The controller's `changed` also fires for unrelated reasons; comparing the whole snapshot
  // keeps those from reaching the card.
  if (read == biometric_) return;
  biometric_ = std::move(read);
  emit biometricChanged();
}

SettingsSecurityState::BiometricRow SettingsSecurityState::biometricRow() const {
  return biometric_.row;
}
QString SettingsSecurityState::biometricTitle() const { return biometric_.title; }
QString SettingsSecurityState::biometricHint() const { return biometric_.hint; }
bool SettingsSecurityState::biometricEnabled() const { return biometric_.enabled; }

void SettingsSecurityState::selectAutoLock(const QString& preference) {
  if (!autoLock_) return;
  for (AutoLockPreference choice : kAutoLockChoices) {
    // Matched by the same names `autoLockOptions` hands out. An unknown name writes nothing, and
    // the shown value moves only when the auto-lock reports its own change.
    if (bridge::nameOf(choice) == preference) dialogs_.showFailure(autoLock_->select(choice));
  }
}

void SettingsSecurityState::setBiometricUnlock(bool on) {
  if (!controller_) return;
  QPointer<SettingsController> controller(controller_);
  // Switching off asks for no PIN; switching on does, because the controller needs it to enable
  // the unlock.
  if (!on) {
    dialogs_.showFailure(controller_->disableBiometricUnlock());
    return;
  }
  // Read before the dialog opens, so the prompt and a later failure text name the same kind.
  const security::BiometricKind kind = controller_->biometricUnlock().support.kind;
  QPointer<SettingsSecurityState> self(this);
  dialogs_.withPin([self, controller, kind](const QString& pin) -> QFuture<Outcome> {
    if (!controller) return ready(Outcome());
    return async::mapped(
        controller->enableBiometricUnlock(pin, security::biometricEnablePrompt(kind)),
        [self, kind](security::BiometricResult<void> enabled) -> Outcome {
          // Success is silent, and so is the user dismissing the biometric prompt just below:
          // neither needs a snack bar.
          if (enabled || !self) return std::nullopt;
          if (const auto* failure = std::get_if<security::BiometricFailure>(&enabled.error())) {
            if (failure->reason == security::BiometricFailureReason::cancelled) return std::nullopt;
            return l10n::settingsBiometricEnableFailed(security::nameOf(kind));
          }
          // Relies on the error being either a BiometricFailure or a CallError; with a third
          // alternative `std::get` would throw here.
          return errors::errorMessage(std::get<bridge::CallError>(enabled.error()));
        });
  });
}

// Asks for the PIN, fetches the code with it and shows the code in a second dialog. A failure
// travels back as the Outcome text, which `withPin` puts in the snack bar.
void SettingsSecurityState::showRecovery() {
  QPointer<SettingsSecurityState> self(this);
  QPointer<SettingsController> controller(controller_);
  dialogs_.withPin([self, controller](const QString& pin) -> QFuture<Outcome> {
    if (!controller) return ready(Outcome());
    return async::andThen(
        controller->revealRecoveryCode(pin), [self](Result<QString> code) -> QFuture<Outcome> {
          if (!code) return ready(Outcome(errors::errorMessage(code.error())));
          if (!self) return ready(Outcome());
          // The returned future finishes when the code's dialog is closed, with an empty Outcome.
          return async::mapped(
              self->dialogs_.ask(SettingsDialogs::Recovery, {{QStringLiteral("code"), *code}}),
              [](QVariant) { return Outcome(); });
        });
  });
}

void SettingsSecurityState::renewKey() {
  QPointer<SettingsSecurityState> self(this);
  dialogs_.ask(SettingsDialogs::ConfirmRenew)
      .then(QtFuture::Launch::Sync, [self](QVariant confirmed) {
        // Called without a callback, so a failed renewal ends up in the snack bar.
        if (self && confirmed.toBool()) self->replaceKey();
      });
}

// Renews the key after a PIN and shows the new code. `onNotRenewed` gets nullopt when the PIN
// dialog is cancelled and the failure text when the renewal fails; it is not called on success,
// nor when there is no controller to begin with.
void SettingsSecurityState::replaceKey(std::function<void(std::optional<QString>)> onNotRenewed) {
  if (!controller_) return;
  QPointer<SettingsSecurityState> self(this);
  QPointer<SettingsController> controller(controller_);
  // Taken now because the lock after a renewal must not depend on the controller still being
  // there.
  const std::shared_ptr<session::VaultSession> session = controller_->session();
  auto cancelled = [onNotRenewed] {
    if (onNotRenewed) onNotRenewed(std::nullopt);
  };
  dialogs_.withPin(
      [self, controller, session, onNotRenewed](const QString& pin) -> QFuture<Outcome> {
        if (!controller) return ready(Outcome());
        return async::andThen(
            controller->renewRecoveryKey(pin),
            [self, session, onNotRenewed](Result<QString> code) -> QFuture<Outcome> {
              if (!code) {
                const QString failure = errors::errorMessage(code.error());
                // The caller with a callback shows the failure itself; the empty Outcome keeps
                // `withPin` from showing it a second time.
                if (onNotRenewed) {
                  onNotRenewed(failure);
                  return ready(Outcome());
                }
                return ready(Outcome(failure));
              }
              // The core locked the vault with the renewal: the session is
              // locked too, also when the page has gone meanwhile.
              const auto lockSession = [session] {
                if (session) (void)session->lock(session::LockReason::manual);
              };
              // With the page gone no dialog can show the code, so the session is locked right
              // away.
              if (!self) {
                lockSession();
                return ready(Outcome());
              }
              // The session is locked only once this dialog is closed, so the new code stays up
              // until the user is done with it.
              return async::mapped(self->dialogs_.ask(SettingsDialogs::RenewedKey,
                                                      {{QStringLiteral("code"), *code}}),
                                   [lockSession](QVariant) {
                                     lockSession();
                                     return Outcome();
                                   });
            });
      },
      cancelled);
}

// Three PIN dialogs in a row: current, new and confirmation. They are nested so that each step can
// capture the earlier entries, and cancelling any of them drops the whole change.
void SettingsSecurityState::changePin() {
  if (!controller_) return;
  QPointer<SettingsSecurityState> self(this);
  dialogs_.askPin(texts::currentPinTitle()).then(QtFuture::Launch::Sync, [self](QVariant current) {
    if (!self || current.isNull()) return;
    self->dialogs_.askPin(texts::newPinTitle(), texts::newPinBody(), true)
        .then(QtFuture::Launch::Sync, [self, current](QVariant next) {
          if (!self || next.isNull()) return;
          // The `true` marks the empty body as intended; without it `askPin` would put in the
          // standard text.
          self->dialogs_.askPin(texts::confirmPinTitle(), QString(), true)
              .then(QtFuture::Launch::Sync, [self, current, next](QVariant confirmation) {
                if (!self || confirmation.isNull()) return;
                // Compared here, before the controller is called: 123456 followed by 123457 shows
                // the mismatch text and leaves the PIN unchanged.
                if (confirmation.toString() != next.toString()) {
                  self->dialogs_.show(texts::pinMismatch());
                  return;
                }
                if (!self->controller_) return;
                self->controller_->changePin(current.toString(), next.toString())
                    .then(QtFuture::Launch::Sync, [self](Result<void> changed) {
                      if (!self) return;
                      // Unlike the stored choices, this reports success too.
                      self->dialogs_.show(changed ? texts::pinChanged()
                                                  : errors::errorMessage(changed.error()));
                    });
              });
        });
  });
}

void SettingsSecurityState::lock() {
  if (controller_) controller_->lock();
}

void SettingsSecurityState::adoptKey() {
  QPointer<SettingsSecurityState> self(this);
  dialogs_.ask(SettingsDialogs::RenewedKeyEntry)
      .then(QtFuture::Launch::Sync, [self](QVariant typed) {
        // Blank input counts as a cancel. The text is trimmed here as well, so " AB12 " is adopted
        // as "AB12".
        if (!self || typed.isNull() || typed.toString().trimmed().isEmpty()) return;
        const QString key = typed.toString().trimmed();
        self->dialogs_.askPin().then(QtFuture::Launch::Sync, [self, key](QVariant pin) {
          if (!self || pin.isNull() || !self->controller_) return;
          // Fetched before the adoption starts, since the controller may be gone when it ends.
          const std::shared_ptr<session::VaultSession> session = self->controller_->session();
          self->controller_->adoptRecoveryKey(key, pin.toString())
              .then(QtFuture::Launch::Sync, [self, session](Result<void> adopted) {
                // Success is handled before the test of `self`, because the session has to be
                // locked even after the page has gone; only the failure text needs the page.
                if (adopted) {
                  // The core locks with the adoption; so does the session,
                  // page or not.
                  if (session) (void)session->lock(session::LockReason::manual);
                  return;
                }
                if (!self) return;
                self->dialogs_.show(adoptionFailureText(adopted.error()));
              });
        });
      });
}

}  // namespace tavrel::client::settings
