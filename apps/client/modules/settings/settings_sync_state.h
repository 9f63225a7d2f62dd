#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>

#include "client/modules/settings/settings_controller.h"

// This device and its synchronisation, as the device and sync cards show
// them: the name and relay texts and the sync switch (filled once per
// visit from the controller, then as typed), the save and "sync now", and
// the notices and guidance of the sync phase.
//
// Thread rules: the application's thread only.
namespace tavrel::client::settings {

class SettingsDialogs;

class SettingsSyncState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the settings page's state")

  // The three fields fill at once, then change as typed.
  Q_PROPERTY(QString nameText READ nameText WRITE setNameText NOTIFY fieldsChanged FINAL)
  Q_PROPERTY(QString relayText READ relayText WRITE setRelayText NOTIFY fieldsChanged FINAL)
  Q_PROPERTY(bool syncSwitch READ syncSwitch WRITE setSyncSwitch NOTIFY fieldsChanged FINAL)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged FINAL)
  // The stored switch, not the one on screen.
  Q_PROPERTY(bool canSyncNow READ canSyncNow NOTIFY canSyncNowChanged FINAL)
  // What the sync phase (and the local network's discovery) gives: the
  // notices, the guidance and its text change as one.
  Q_PROPERTY(bool keyRenewedNotice READ keyRenewedNotice NOTIFY phaseChanged FINAL)
  Q_PROPERTY(bool deviceRemovedNotice READ deviceRemovedNotice NOTIFY phaseChanged FINAL)
  Q_PROPERTY(Guidance guidance READ guidance NOTIFY phaseChanged FINAL)
  Q_PROPERTY(QString guidanceText READ guidanceText NOTIFY phaseChanged FINAL)

 public:
  // While another device is searched for: how to reach it, or a warning
  // when the local network cannot be searched.
  enum Guidance { NoGuidance, GuidanceInfo, GuidanceWarning };
  Q_ENUM(Guidance)

  // `dialogs` outlives the state.
  explicit SettingsSyncState(SettingsDialogs& dialogs, QObject* parent = nullptr);

  void follow(SettingsController* controller);

  QString nameText() const { return nameText_; }
  void setNameText(const QString& text);
  QString relayText() const { return relayText_; }
  void setRelayText(const QString& text);
  bool syncSwitch() const { return syncSwitch_; }
  void setSyncSwitch(bool on);
  bool saving() const { return saving_; }
  bool canSyncNow() const { return canSyncNow_; }
  bool keyRenewedNotice() const { return phase_.keyRenewed; }
  bool deviceRemovedNotice() const { return phase_.removed; }
  Guidance guidance() const { return phase_.guidance; }
  QString guidanceText() const;

  Q_INVOKABLE void renameDevice();
  Q_INVOKABLE void saveSync();
  Q_INVOKABLE void syncNow();

 signals:
  void fieldsChanged();
  void savingChanged();
  void canSyncNowChanged();
  void phaseChanged();

 private:
  struct Phase {
    bool keyRenewed = false;
    bool removed = false;
    Guidance guidance = NoGuidance;
    friend bool operator==(const Phase&, const Phase&) = default;
  };
  void refresh();
  void refreshPhase();
  void fillFields();
  void takeStoredSync();

  SettingsDialogs& dialogs_;
  QPointer<SettingsController> controller_;
  QMetaObject::Connection following_;
  QMetaObject::Connection followingMonitor_;
  QMetaObject::Connection followingLan_;
  QString nameText_;
  QString relayText_;
  bool syncSwitch_ = false;
  bool fieldsFilled_ = false;
  bool saving_ = false;
  bool canSyncNow_ = false;
  Phase phase_;
};

}  // namespace tavrel::client::settings
