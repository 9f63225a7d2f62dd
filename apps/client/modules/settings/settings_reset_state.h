#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>

#include "client/foundation/preferences/auto_lock_controller.h"
#include "client/modules/settings/settings_controller.h"

// The reset card's flows: this device reset, or the vault erased on every
// device (offered while sync is on, refused unless every other device is
// connected). Each confirms, then asks for the PIN in a dialog that runs
// the reset before it closes; afterwards this device's preferences fall
// back to their defaults and the session locks.
//
// Thread rules: the application's thread only.
namespace tavrel::client::settings {

class SettingsDialogs;
class SettingsAppearanceState;
class SettingsSecurityState;

class SettingsResetState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the settings page's state")

  // The stored sync switch.
  Q_PROPERTY(bool eraseAvailable READ eraseAvailable NOTIFY eraseAvailableChanged FINAL)

 public:
  // `dialogs`, `appearance` and `security` outlive the state.
  SettingsResetState(SettingsDialogs& dialogs, const SettingsAppearanceState& appearance,
                     const SettingsSecurityState& security, QObject* parent = nullptr);

  void follow(SettingsController* controller);

  bool eraseAvailable() const { return eraseAvailable_; }

  Q_INVOKABLE void resetDevice();
  Q_INVOKABLE void eraseEverywhere();

 signals:
  void eraseAvailableChanged();

 private:
  using Operation = std::function<QFuture<bridge::Result<void>>(const QString& pin)>;
  void refresh();
  void reset(const QString& body, Operation operation, const QString& title);

  SettingsDialogs& dialogs_;
  const SettingsAppearanceState& appearance_;
  const SettingsSecurityState& security_;
  QPointer<SettingsController> controller_;
  QMetaObject::Connection following_;
  bool eraseAvailable_ = false;
};

}  // namespace tavrel::client::settings
