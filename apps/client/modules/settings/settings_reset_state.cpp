/*
 * Runs the two destructive flows, which share one chain: a confirmation dialog, then a checked PIN
 * dialog that performs the operation, then the clean-up in `reset`. The steps are continuations
 * that may run after the page or its controller has gone, so they hold weak pointers and test them
 * before use. Beside this, `refresh` mirrors the controller's sync switch into `eraseAvailable`.
 */
#include "client/modules/settings/settings_reset_state.h"

#include "client/foundation/async/future_steps.h"
#include "client/foundation/preferences/auto_lock_controller.h"
#include "client/l10n/error_message.h"
#include "client/modules/settings/settings_appearance_state.h"
#include "client/modules/settings/settings_dialogs.h"
#include "client/modules/settings/settings_security_state.h"
#include "client/modules/settings/settings_texts.h"

namespace tavrel::client::settings {
namespace {

using bridge::Result;

// An operation whose controller has gone fails rather than pass for done.
Result<void> pageLeft() {
  // Being a CoreFailure and not a CoreError, this closes the PIN dialog instead of showing as a
  // refusal inside it.
  return Result<void>(tavrel::make_unexpected(
      bridge::CallError(bridge::CoreFailure{QStringLiteral("the settings page was left")})));
}

}  // namespace

SettingsResetState::SettingsResetState(SettingsDialogs& dialogs,
                                       const SettingsAppearanceState& appearance,
                                       const SettingsSecurityState& security, QObject* parent)
    : QObject(parent), dialogs_(dialogs), appearance_(appearance), security_(security) {}

void SettingsResetState::follow(SettingsController* controller) {
  if (controller == controller_) return;
  QObject::disconnect(following_);
  controller_ = controller;
  if (controller_) {
    following_ =
        connect(controller_, &SettingsController::changed, this, &SettingsResetState::refresh);
  }
  // Also runs for a null controller, which turns `eraseAvailable` off.
  refresh();
}

void SettingsResetState::refresh() {
  const bool available = controller_ && controller_->syncEnabled();
  if (available == eraseAvailable_) return;
  eraseAvailable_ = available;
  emit eraseAvailableChanged();
}

// Opens the checked PIN dialog and finishes up once it closes. By then `operation` has already run
// inside the dialog, so what follows is only this device's clean-up or the report of a failure.
void SettingsResetState::reset(const QString& body, Operation operation, const QString& title) {
  if (!controller_) return;
  QPointer<SettingsResetState> self(this);
  QPointer<preferences::AppearanceController> look(appearance_.look());
  QPointer<session::AutoLockController> autoLock(security_.autoLock());
  // Held by shared pointer so the session can still be locked if the controller goes while the
  // dialog is open.
  const std::shared_ptr<session::VaultSession> session = controller_->session();
  auto checked = dialogs_.askCheckedPin(title, body, std::move(operation));
  const int request = checked.first;
  checked.second.then(QtFuture::Launch::Sync,
                      [self, request, look, autoLock, session](QVariant pin) {
                        if (!self) return;
                        // Asked before the PIN is looked at: a stored failure must win over
                        // whatever the dialog answered, or a failed operation could pass for a
                        // cancel or for a success.
                        if (const auto failed = self->dialogs_.takeCheckFailure(request)) {
                          self->dialogs_.show(errors::errorMessage(*failed));
                          return;
                        }
                        // Cancelled: preferences and session stay as they are.
                        if (pin.isNull()) return;
                        // This device's preferences went with its store: both fall back to
                        // their defaults. With the vault gone the lock leads to the gate's
                        // first step.
                        if (look) look->reload();
                        if (autoLock) autoLock->reload();
                        // The lock comes last, after both preferences have been told to reload.
                        if (session) (void)session->lock(session::LockReason::manual);
                      });
}

void SettingsResetState::resetDevice() {
  if (!controller_) return;
  // Read once, as the confirmation opens.
  const sync::SyncMonitor* monitor = controller_->monitor();
  // A missing monitor or a status not yet known counts as not syncing and gives the plain warning.
  const bool syncing = monitor != nullptr && monitor->status() && monitor->status()->syncing();
  QPointer<SettingsResetState> self(this);
  dialogs_
      .ask(SettingsDialogs::Reset,
           {{QStringLiteral("title"), texts::resetConfirmTitle()},
            {QStringLiteral("message"), texts::resetConfirmMessage()},
            {QStringLiteral("warning"),
             syncing ? texts::resetWarningSyncing() : texts::resetWarning()},
            {QStringLiteral("confirm"), texts::resetEllipsis()}})
      .then(QtFuture::Launch::Sync, [self](QVariant confirmed) {
        // The controller is tested again because it may have gone while the confirmation was open.
        if (!self || !confirmed.toBool() || !self->controller_) return;
        QPointer<SettingsController> controller(self->controller_);
        self->reset(
            texts::resetPinBody(),
            [controller](const QString& pin) {
              // Tested on each PIN entered, since the dialog can run this more than once, for
              // instance after a wrong PIN.
              if (!controller) return async::readyFuture(pageLeft());
              return controller->resetDevice(pin);
            },
            texts::resetPinTitle());
      });
}

void SettingsResetState::eraseEverywhere() {
  if (!controller_) return;
  // Refused before any dialog opens, so the user is not asked to confirm or enter a PIN for an
  // erase that cannot start.
  if (!controller_->everyOtherDeviceIsConnected()) {
    dialogs_.show(texts::eraseNeedsAll());
    return;
  }
  QPointer<SettingsResetState> self(this);
  // Uses the same dialog kind as `resetDevice`; only the four texts differ.
  dialogs_
      .ask(SettingsDialogs::Reset, {{QStringLiteral("title"), texts::eraseConfirmTitle()},
                                    {QStringLiteral("message"), texts::eraseConfirmMessage()},
                                    {QStringLiteral("warning"), texts::eraseWarning()},
                                    {QStringLiteral("confirm"), texts::eraseButton()}})
      .then(QtFuture::Launch::Sync, [self](QVariant confirmed) {
        // As in `resetDevice`, a refusal or a controller gone meanwhile ends the flow silently.
        if (!self || !confirmed.toBool() || !self->controller_) return;
        QPointer<SettingsController> controller(self->controller_);
        self->reset(
            texts::erasePinBody(),
            [controller](const QString& pin) {
              if (!controller) return async::readyFuture(pageLeft());
              return controller->eraseEverywhere(pin);
            },
            texts::erasePinTitle());
      });
}

}  // namespace tavrel::client::settings
