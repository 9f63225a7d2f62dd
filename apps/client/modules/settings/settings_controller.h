#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/lifecycle/vault_session.h"
#include "client/foundation/preferences/appearance_controller.h"
#include "client/foundation/routing/container.h"
#include "client/foundation/security/biometrics.h"
#include "client/foundation/security/vault_service.h"
#include "client/foundation/sync/lan_sync.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"

// The settings page's data and operations, one controller per visit of
// "/settings": the sync settings and the linked devices as last read, the
// biometric unlock state, and every core operation the page's cards run.
// The device list is read again whenever the "system" document changes
// (locally or from a peer) and whenever the number of connected peers
// changes. Reads that fail keep what was shown; operations hand their
// failure to the caller, except `saveSync`, which keeps it as `saveError`.
//
// Each property has its own signal, emitted when its value differs from the
// one last told; every change of what the controller holds (the devices,
// the biometric state and the save error too) is then told by `changed`,
// which the page's state objects follow.
//
// `start` runs the first load; `dispose` (the route closed) stops the
// notifications, also for answers still on their way.
//
// Thread rules: the application's thread only.
namespace tavrel::client::settings {

class SettingsController : public QObject, public routing::Disposable {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the settings route")

  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged FINAL)
  // Whether the sync settings were read, and their saved state.
  Q_PROPERTY(bool syncLoaded READ syncLoaded NOTIFY syncLoadedChanged FINAL)
  Q_PROPERTY(bool syncEnabled READ syncEnabled NOTIFY syncEnabledChanged FINAL)
  Q_PROPERTY(bool everyOtherDeviceIsConnected READ everyOtherDeviceIsConnected NOTIFY
                 everyOtherDeviceIsConnectedChanged FINAL)
  Q_PROPERTY(int pinLength READ pinLength CONSTANT FINAL)

 public:
  // The collaborators are shared with the application.
  SettingsController(std::shared_ptr<sync::SyncRepository> sync,
                     std::shared_ptr<security::VaultService> vault,
                     std::shared_ptr<session::VaultSession> session,
                     std::shared_ptr<sync::SyncMonitor> monitor, QObject* parent = nullptr);
  ~SettingsController() override;

  // Follows the "system" document and the peer count, then starts the
  // first load and the biometric read. Once per controller.
  void start();

  bool loading() const { return loading_; }
  bool saving() const { return saving_; }
  const std::optional<bridge::SyncSettings>& syncSettings() const { return syncSettings_; }
  bool syncLoaded() const { return syncSettings_.has_value(); }
  bool syncEnabled() const { return syncSettings_ && syncSettings_->enabled(); }
  const std::vector<bridge::LinkedDevice>& devices() const { return devices_; }
  // The first device marked as this one.
  std::optional<bridge::LinkedDevice> currentDevice() const;
  // True for an empty list.
  bool everyOtherDeviceIsConnected() const;
  int pinLength() const { return pinLength_; }
  const security::BiometricUnlock& biometricUnlock() const { return biometric_; }
  // Why the last `saveSync` failed; none after a successful one.
  const std::optional<bridge::CallError>& saveError() const { return saveError_; }
  bool disposed() const { return disposed_; }
  sync::SyncMonitor* monitor() const { return monitor_.get(); }
  const std::shared_ptr<session::VaultSession>& session() const { return session_; }

  // What the page shows besides the controller's data: the appearance
  // choices, the local network's discovery (either may be null) and the
  // edition, whose legal documents the page lists.
  void setPageServices(std::shared_ptr<preferences::AppearanceController> appearance,
                       std::shared_ptr<sync::LanSync> lanSync, bridge::AppEdition edition) {
    appearance_ = std::move(appearance);
    lanSync_ = std::move(lanSync);
    edition_ = edition;
  }
  bridge::AppEdition edition() const { return edition_; }
  preferences::AppearanceController* appearance() const { return appearance_.get(); }
  sync::LanSync* lanSync() const { return lanSync_.get(); }

  // Reads the sync settings, then the devices; a failure ends the read
  // without a message. Clears `loading` in every case.
  QFuture<void> load();
  // Reads the devices again; a failure keeps the list.
  QFuture<void> loadDevices();
  // Renames this device to `name` as typed, then reads the devices again
  // (not after a failure, which the future gives).
  QFuture<bridge::Result<void>> renameDevice(const QString& name);
  // Stores the sync settings: no relay address when `relayText` is blank,
  // else `relayText` unchanged. True when stored; false keeps the settings
  // as they were and the failure in `saveError`.
  QFuture<bool> saveSync(bool enabled, const QString& relayText);
  void syncNow();
  // Removes `device` from the vault's devices, then reads them again.
  QFuture<bridge::Result<void>> removeDevice(const bridge::LinkedDevice& device);
  QFuture<bridge::Result<QString>> pairingPayload(const QString& pin);
  QFuture<bridge::Result<QString>> revealRecoveryCode(const QString& pin);
  QFuture<bridge::Result<QString>> renewRecoveryKey(const QString& pin);
  // Reads `typed` as a pairing text or a bare recovery code (a text that
  // cannot be read fails with the core's error), then takes that key over.
  QFuture<bridge::Result<void>> adoptRecoveryKey(const QString& typed, const QString& pin);
  QFuture<bridge::Result<void>> changePin(const QString& currentPin, const QString& newPin);
  QFuture<bridge::Result<void>> resetDevice(const QString& pin);
  QFuture<bridge::Result<void>> eraseEverywhere(const QString& pin);
  // A manual lock of the session.
  void lock();
  // Both read the biometric state again afterwards, whatever the outcome.
  QFuture<security::BiometricResult<void>> enableBiometricUnlock(
      const QString& pin, const security::BiometricPrompt& prompt);
  QFuture<bridge::Result<void>> disableBiometricUnlock();
  // A failed read counts as unsupported and not enabled.
  QFuture<void> refreshBiometricUnlock();

  void dispose() override;

 signals:
  void loadingChanged();
  void savingChanged();
  void syncLoadedChanged();
  void syncEnabledChanged();
  void everyOtherDeviceIsConnectedChanged();
  void changed();

 private:
  // The properties' values, as last told.
  struct Shown {
    bool loading = true;
    bool saving = false;
    bool syncLoaded = false;
    bool syncEnabled = false;
    bool everyOtherDeviceIsConnected = true;
  };
  Shown shown() const;
  // The signal of each property whose value changed since last told, then
  // `changed`; nothing once disposed.
  void notify();
  void followConnections();

  const std::shared_ptr<sync::SyncRepository> sync_;
  const std::shared_ptr<security::VaultService> vault_;
  const std::shared_ptr<session::VaultSession> session_;
  const std::shared_ptr<sync::SyncMonitor> monitor_;
  std::shared_ptr<preferences::AppearanceController> appearance_;
  std::shared_ptr<sync::LanSync> lanSync_;
  bridge::AppEdition edition_ = bridge::AppEdition::desktop;
  int pinLength_ = 6;

  std::optional<bridge::SyncSettings> syncSettings_;
  std::vector<bridge::LinkedDevice> devices_;
  bool loading_ = true;
  bool saving_ = false;
  std::optional<bridge::CallError> saveError_;
  security::BiometricUnlock biometric_;
  std::optional<quint32> lastPeerCount_;
  Shown told_;
  bool started_ = false;
  bool disposed_ = false;
  QMetaObject::Connection remoteChanges_;
  QMetaObject::Connection connections_;
};

}  // namespace tavrel::client::settings
