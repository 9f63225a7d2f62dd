#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <optional>
#include <vector>

#include "client/modules/settings/settings_controller.h"

// The devices card's state and flows: the vault's linked devices, a new
// one paired (its recovery code and pairing text shown), another removed,
// with the recovery key renewed after when asked.
//
// Thread rules: the application's thread only.
namespace tavrel::client::settings {

class SettingsDialogs;
class SettingsSecurityState;

class SettingsDevicesState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the settings page's state")

  // Each a LinkedDeviceRow.
  Q_PROPERTY(QVariantList devices READ devices NOTIFY devicesChanged FINAL)

 public:
  // `dialogs` and `security` outlive the state.
  SettingsDevicesState(SettingsDialogs& dialogs, SettingsSecurityState& security,
                       QObject* parent = nullptr);

  void follow(SettingsController* controller);

  QVariantList devices() const;

  Q_INVOKABLE void addDevice();
  Q_INVOKABLE void removeDevice(const QString& deviceId);

 signals:
  void devicesChanged();

 private:
  void refresh();
  std::optional<bridge::LinkedDevice> deviceById(const QString& id) const;

  SettingsDialogs& dialogs_;
  SettingsSecurityState& security_;
  QPointer<SettingsController> controller_;
  QMetaObject::Connection following_;
  std::vector<bridge::LinkedDevice> shown_;
};

}  // namespace tavrel::client::settings
