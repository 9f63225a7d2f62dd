#pragma once

#include <QFuture>
#include <QString>
#include <functional>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"

// The interface’s side of the core’s sync calls, as the sync monitor, the
// LAN sync and the settings use them. A watch hands each item of its stream to `onItem` until
// the returned cancel is called; the stream's errors are dropped (a stream
// the core does not run, or that fails, is sync being off).
//
// Thread rules: the application's thread only.
namespace tavrel::client::sync {

using Cancel = std::function<void()>;

// A sighted device's addresses and announced attributes in the core's forms.
bridge::List<QString> hostList(const QStringList& addresses);
bridge::List<bridge::BeaconAttribute> beaconAttributes(
    const QList<std::pair<QString, QString>>& attributes);

class SyncRepository {
 public:
  virtual ~SyncRepository() = default;
  virtual Cancel watchStatus(std::function<void(const bridge::SyncStatus&)> onItem) = 0;
  virtual Cancel watchRemoteChanges(std::function<void(const QString&)> onKey) = 0;
  virtual Cancel watchBeacon(
      std::function<void(const std::optional<bridge::SyncBeacon>&)> onItem) = 0;
  // Failures are the caller's to ignore.
  virtual void deviceSighted(const QStringList& addresses,
                             const QList<std::pair<QString, QString>>& attributes,
                             quint16 port) = 0;
  virtual void syncNow() = 0;
  // Stores the sync settings (a relay address, or none for the default
  // one) and tells the engine; gives the settings as stored.
  virtual QFuture<bridge::Result<bridge::SyncSettings>> updateSettings(
      const std::optional<QString>& relayUrl, bool enabled) = 0;
  // The stored sync settings.
  virtual QFuture<bridge::Result<bridge::SyncSettings>> settings() = 0;
  // The devices linked to this vault, this one included.
  virtual QFuture<bridge::Result<bridge::List<bridge::LinkedDevice>>> linkedDevices() = 0;
  // Records `deviceId` as removed from the vault's devices.
  virtual QFuture<bridge::Result<void>> removeLinkedDevice(const QString& deviceId) = 0;
  virtual QFuture<bridge::Result<void>> renameCurrentDevice(const QString& name) = 0;
};

}  // namespace tavrel::client::sync

#include "client/foundation/sync/sync_repository_forwarding.h"

namespace tavrel::client::sync {

// Over the bridge client's calls: the streams are followed here, the other
// operations forward.
class CoreSyncRepository : public SyncRepositoryForwarding {
 public:
  Cancel watchStatus(std::function<void(const bridge::SyncStatus&)> onItem) override;
  Cancel watchRemoteChanges(std::function<void(const QString&)> onKey) override;
  Cancel watchBeacon(std::function<void(const std::optional<bridge::SyncBeacon>&)> onItem) override;
};

}  // namespace tavrel::client::sync
