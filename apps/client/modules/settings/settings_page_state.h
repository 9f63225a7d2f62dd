#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "client/foundation/preferences/auto_lock_controller.h"
#include "client/modules/settings/settings_appearance_state.h"
#include "client/modules/settings/settings_controller.h"
#include "client/modules/settings/settings_devices_state.h"
#include "client/modules/settings/settings_dialogs.h"
#include "client/modules/settings/settings_reset_state.h"
#include "client/modules/settings/settings_security_state.h"
#include "client/modules/settings/settings_sync_state.h"

// The settings page's own state, made by its QML for one visit, made of
// the cards' parts: this device and its sync, the appearance, the linked
// devices, the security and the reset, with the dialogs and snack bars
// they go through. This object hands them the controller and the auto-lock
// and tells what the whole page shows: its progress, the PIN's length and
// the edition's legal documents.
//
// Thread rules: the application's thread only.
namespace tavrel::client::settings {

class SettingsPageState : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(tavrel::client::settings::SettingsController* controller READ controller WRITE
                 setController NOTIFY controllerChanged FINAL)
  // The session's AutoLockController, which QML knows as an object only.
  Q_PROPERTY(QObject* autoLock READ autoLockObject WRITE setAutoLock NOTIFY autoLockChanged FINAL)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
  Q_PROPERTY(int pinLength READ pinLength NOTIFY controllerChanged FINAL)
  // The legal documents of this edition (LegalDocument's indexes).
  Q_PROPERTY(QVariantList legalDocuments READ legalDocuments NOTIFY controllerChanged FINAL)
  // The icon font's glyphs the cards show, by name.
  Q_PROPERTY(QVariantMap icons READ icons CONSTANT FINAL)
  Q_PROPERTY(tavrel::client::settings::SettingsDialogs* dialogs READ dialogsObject CONSTANT FINAL)
  Q_PROPERTY(tavrel::client::settings::SettingsSyncState* sync READ syncObject CONSTANT FINAL)
  Q_PROPERTY(tavrel::client::settings::SettingsAppearanceState* appearance READ appearanceObject
                 CONSTANT FINAL)
  Q_PROPERTY(
      tavrel::client::settings::SettingsDevicesState* devices READ devicesObject CONSTANT FINAL)
  Q_PROPERTY(
      tavrel::client::settings::SettingsSecurityState* security READ securityObject CONSTANT FINAL)
  Q_PROPERTY(tavrel::client::settings::SettingsResetState* reset READ resetObject CONSTANT FINAL)

 public:
  explicit SettingsPageState(QObject* parent = nullptr);
  ~SettingsPageState() override;

  SettingsController* controller() const { return controller_; }
  void setController(SettingsController* controller);
  QObject* autoLockObject() const;
  void setAutoLock(QObject* autoLock);

  bool loading() const { return !controller_ || controller_->loading(); }
  int pinLength() const { return controller_ ? controller_->pinLength() : 6; }
  QVariantList legalDocuments() const;
  static QVariantMap icons();

  SettingsDialogs& dialogs() { return dialogs_; }
  SettingsSyncState& sync() { return sync_; }
  SettingsAppearanceState& appearance() { return appearance_; }
  SettingsDevicesState& devices() { return devices_; }
  SettingsSecurityState& security() { return security_; }
  SettingsResetState& reset() { return reset_; }

  SettingsDialogs* dialogsObject() { return &dialogs_; }
  SettingsSyncState* syncObject() { return &sync_; }
  SettingsAppearanceState* appearanceObject() { return &appearance_; }
  SettingsDevicesState* devicesObject() { return &devices_; }
  SettingsSecurityState* securityObject() { return &security_; }
  SettingsResetState* resetObject() { return &reset_; }

 signals:
  void controllerChanged();
  void autoLockChanged();
  void loadingChanged();

 private:
  void refreshLoading();

  QPointer<SettingsController> controller_;
  QPointer<session::AutoLockController> autoLock_;
  QMetaObject::Connection following_;
  bool loading_ = true;
  SettingsDialogs dialogs_;
  SettingsSyncState sync_;
  SettingsAppearanceState appearance_;
  SettingsSecurityState security_;
  SettingsDevicesState devices_;
  SettingsResetState reset_;
};

}  // namespace tavrel::client::settings
