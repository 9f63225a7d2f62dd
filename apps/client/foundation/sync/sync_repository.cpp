#include "sync_repository.h"

#include "client_calls.h"

namespace tavrel::client::sync {
namespace {

template <class T, class OnItem>
Cancel follow(bridge::CoreStream<T> stream, OnItem onItem) {
  stream.subscribe([onItem = std::move(onItem)](const T& item) { onItem(item); });
  return [stream]() mutable { stream.cancel(); };
}

}  // namespace

Cancel CoreSyncRepository::watchStatus(std::function<void(const bridge::SyncStatus&)> onItem) {
  return follow(bridge::watchSyncStatus(), std::move(onItem));
}

Cancel CoreSyncRepository::watchRemoteChanges(std::function<void(const QString&)> onKey) {
  return follow(bridge::watchRemoteChanges(), std::move(onKey));
}

Cancel CoreSyncRepository::watchBeacon(
    std::function<void(const std::optional<bridge::SyncBeacon>&)> onItem) {
  return follow(bridge::watchSyncBeacon(), std::move(onItem));
}

void CoreSyncRepository::deviceSighted(const QStringList& addresses,
                                       const QList<std::pair<QString, QString>>& attributes,
                                       quint16 port) {
  std::vector<bridge::BeaconAttribute> list;
  for (const auto& [key, value] : attributes) list.emplace_back(key, value);
  std::vector<QString> hosts(addresses.begin(), addresses.end());
  (void)bridge::syncDeviceSighted(port, bridge::makeList(std::move(list)),
                                  bridge::makeList(std::move(hosts)));
}

void CoreSyncRepository::syncNow() { (void)bridge::syncNow(); }

QFuture<bridge::Result<bridge::SyncSettings>> CoreSyncRepository::updateSettings(
    const std::optional<QString>& relayUrl, bool enabled) {
  return bridge::updateSyncSettings(relayUrl, enabled);
}

QFuture<bridge::Result<bridge::SyncSettings>> CoreSyncRepository::settings() {
  return bridge::syncSettings();
}

QFuture<bridge::Result<bridge::List<bridge::LinkedDevice>>> CoreSyncRepository::linkedDevices() {
  return bridge::linkedDevices();
}

QFuture<bridge::Result<void>> CoreSyncRepository::removeLinkedDevice(const QString& deviceId) {
  return bridge::removeLinkedDevice(deviceId);
}

QFuture<bridge::Result<void>> CoreSyncRepository::renameCurrentDevice(const QString& name) {
  return bridge::renameCurrentDevice(name);
}

}  // namespace tavrel::client::sync
