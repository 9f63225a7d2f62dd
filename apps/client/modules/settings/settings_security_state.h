#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <optional>

#include "client/foundation/preferences/auto_lock_controller.h"
#include "client/modules/settings/settings_controller.h"

// The security card's state and flows: the auto-lock delay, the biometric
// unlock row, the recovery code shown, the recovery key renewed or a
// renewed one adopted, the PIN changed, and the manual lock. Each flow
// stops after a wait when the page has gone, except that a core already
// locked by a renewal or an adoption is still locked for the session.
//
// Thread rules: the application's thread only.
namespace tavrel::client::settings {

class SettingsDialogs;

// What a refused adoption of a renewed key shows: a key of another vault
// has its own text, every other failure its error message.
QString adoptionFailureText(const bridge::CallError& error);

class SettingsSecurityState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the settings page's state")

  // The stored preference's name ("minutes5") and its hint change as one.
  Q_PROPERTY(QString autoLockValue READ autoLockValue NOTIFY autoLockChanged FINAL)
  Q_PROPERTY(QString autoLockHint READ autoLockHint NOTIFY autoLockChanged FINAL)
  // Each a design_system::ChoiceOption.
  Q_PROPERTY(QVariantList autoLockOptions READ autoLockOptions CONSTANT FINAL)
  // The biometric unlock as read from the device: the row, its texts and
  // the switch follow one read.
  Q_PROPERTY(BiometricRow biometricRow READ biometricRow NOTIFY biometricChanged FINAL)
  Q_PROPERTY(QString biometricTitle READ biometricTitle NOTIFY biometricChanged FINAL)
  Q_PROPERTY(QString biometricHint READ biometricHint NOTIFY biometricChanged FINAL)
  Q_PROPERTY(bool biometricEnabled READ biometricEnabled NOTIFY biometricChanged FINAL)

 public:
  // No row; a switch that works; a switch that cannot be turned on.
  enum BiometricRow { NoBiometrics, BiometricsAvailable, BiometricsNotEnrolled };
  Q_ENUM(BiometricRow)

  // `dialogs` outlives the state.
  explicit SettingsSecurityState(SettingsDialogs& dialogs, QObject* parent = nullptr);

  void follow(SettingsController* controller);
  void followAutoLock(session::AutoLockController* autoLock);
  session::AutoLockController* autoLock() const { return autoLock_; }

  QString autoLockValue() const;
  QString autoLockHint() const;
  static QVariantList autoLockOptions();
  BiometricRow biometricRow() const;
  QString biometricTitle() const;
  QString biometricHint() const;
  bool biometricEnabled() const;

  Q_INVOKABLE void selectAutoLock(const QString& preference);
  Q_INVOKABLE void setBiometricUnlock(bool on);
  Q_INVOKABLE void showRecovery();
  // Asks to confirm, then renews the recovery key.
  Q_INVOKABLE void renewKey();
  Q_INVOKABLE void changePin();
  Q_INVOKABLE void lock();
  Q_INVOKABLE void adoptKey();
  // Renews the recovery key at once; `onNotRenewed` (when given) hears a
  // cancelled dialog (none) or a failure (its text) instead of the snack
  // bar.
  void replaceKey(std::function<void(std::optional<QString>)> onNotRenewed = nullptr);

 signals:
  void autoLockChanged();
  void biometricChanged();

 private:
  struct Biometric {
    BiometricRow row = NoBiometrics;
    QString title;
    QString hint;
    bool enabled = false;
    friend bool operator==(const Biometric&, const Biometric&) = default;
  };
  Biometric readBiometric() const;
  void refreshBiometric();

  SettingsDialogs& dialogs_;
  QPointer<SettingsController> controller_;
  QPointer<session::AutoLockController> autoLock_;
  QMetaObject::Connection following_;
  QMetaObject::Connection followingAutoLock_;
  Biometric biometric_;
};

}  // namespace tavrel::client::settings
