/*
 * Keeps a copy of the controller's devices for QML and runs the flows that pair and remove one.
 * Data comes in through the controller's `changed` signal, and `refresh` passes it on only when
 * the list differs. Both flows are chains of asynchronous steps through the dialogs, the
 * controller and, for a key renewal, the security state. This object or the controller may be gone
 * between steps, so the chains hold them through QPointer and check before use.
 */
#include "client/modules/settings/settings_devices_state.h"

#include "client/foundation/async/future_steps.h"
#include "client/l10n/error_message.h"
#include "client/modules/settings/linked_device_row.h"
#include "client/modules/settings/settings_dialogs.h"
#include "client/modules/settings/settings_security_state.h"
#include "client/modules/settings/settings_texts.h"

namespace tavrel::client::settings {
namespace {

using bridge::Result;
using Outcome = SettingsDialogs::Outcome;

template <class T>
QFuture<T> ready(T value) {
  return async::readyFuture(std::move(value));
}

}  // namespace

SettingsDevicesState::SettingsDevicesState(SettingsDialogs& dialogs,
                                           SettingsSecurityState& security, QObject* parent)
    : QObject(parent), dialogs_(dialogs), security_(security) {}

void SettingsDevicesState::follow(SettingsController* controller) {
  if (controller == controller_) return;
  QObject::disconnect(following_);
  controller_ = controller;
  if (controller_) {
    following_ =
        connect(controller_, &SettingsController::changed, this, &SettingsDevicesState::refresh);
  }
  // Also needed for a null controller, which empties the list.
  refresh();
}

void SettingsDevicesState::refresh() {
  std::vector<bridge::LinkedDevice> devices =
      controller_ ? controller_->devices() : std::vector<bridge::LinkedDevice>{};
  // `changed` also fires for loading, saving and biometric updates; without this test each would
  // make QML rebuild its rows.
  if (devices == shown_) return;
  shown_ = std::move(devices);
  emit devicesChanged();
}

QVariantList SettingsDevicesState::devices() const {
  QVariantList rows;
  for (const bridge::LinkedDevice& device : shown_) rows << QVariant::fromValue(deviceRow(device));
  return rows;
}

void SettingsDevicesState::addDevice() {
  QPointer<SettingsDevicesState> self(this);
  QPointer<SettingsController> controller(controller_);
  // One PIN entry serves two vault reads, first the recovery code and then the pairing text, and
  // the dialog opens only when both succeed. A failure at either step returns its message as the
  // outcome. The dialog's answer is ignored, but the flow does not finish until it arrives.
  dialogs_.withPin([self, controller](const QString& pin) -> QFuture<Outcome> {
    if (!controller) return ready(Outcome());
    return async::andThen(
        controller->revealRecoveryCode(pin),
        [self, controller, pin](Result<QString> code) -> QFuture<Outcome> {
          if (!code) return ready(Outcome(errors::errorMessage(code.error())));
          if (!controller) return ready(Outcome());
          return async::andThen(
              controller->pairingPayload(pin),
              [self, code = *code](Result<QString> text) -> QFuture<Outcome> {
                if (!text) return ready(Outcome(errors::errorMessage(text.error())));
                if (!self) return ready(Outcome());
                return async::mapped(
                    self->dialogs_.ask(SettingsDialogs::Pairing, {{QStringLiteral("code"), code},
                                                                  {QStringLiteral("text"), *text}}),
                    [](QVariant) { return Outcome(); });
              });
        });
  });
}

std::optional<bridge::LinkedDevice> SettingsDevicesState::deviceById(const QString& id) const {
  // Searches the controller's current list, not the copy in `shown_`.
  if (!controller_) return std::nullopt;
  for (const bridge::LinkedDevice& device : controller_->devices()) {
    if (device.id() == id) return device;
  }
  return std::nullopt;
}

void SettingsDevicesState::removeDevice(const QString& deviceId) {
  const std::optional<bridge::LinkedDevice> device = deviceById(deviceId);
  // An id that is no longer listed is ignored, and so is this device's own.
  if (!device || device->isCurrent()) return;
  QPointer<SettingsDevicesState> self(this);
  // The record is copied into the continuation, because the controller may replace its list while
  // the dialog is open.
  dialogs_.ask(SettingsDialogs::RemoveDevice, {{QStringLiteral("name"), device->name()}})
      .then(QtFuture::Launch::Sync, [self, device = *device](QVariant choice) {
        // A null choice stops here, before anything is removed.
        if (!self || choice.isNull() || !self->controller_) return;
        // Any other answer removes the device; only this one renews the key as well.
        const bool renew = choice.toString() == QLatin1String("removeAndRenewKey");
        self->controller_->removeDevice(device).then(
            QtFuture::Launch::Sync, [self, renew](Result<void> removed) {
              if (!self) return;
              if (!removed) {
                self->dialogs_.show(errors::errorMessage(removed.error()));
                return;
              }
              // The controller finishes only after reading the devices again, so after a
              // successful read the row is already gone when this message shows.
              self->dialogs_.show(texts::removed());
              if (!renew) return;
              // Removal alone does not keep the device out while it holds
              // the key: say so when the renewal did not happen.
              self->security_.replaceKey([self](std::optional<QString> failure) {
                if (!self) return;
                const QString notRenewed = texts::removedKeyNotRenewed();
                // With a failure text, both are joined by a space, the failure first; without one,
                // the note stands alone.
                self->dialogs_.show(failure ? *failure + QLatin1Char(' ') + notRenewed
                                            : notRenewed);
              });
            });
      });
}

}  // namespace tavrel::client::settings
