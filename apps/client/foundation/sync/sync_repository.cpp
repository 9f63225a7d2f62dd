/*
 * Adapts the bridge's streams and lists to plain callbacks and Qt containers. The three watches
 * differ only in the stream they open; a shared helper subscribes and hands back the matching
 * cancel.
 */
#include "client/foundation/sync/sync_repository.h"

#include "client/foundation/bridge/client_calls.h"

namespace tavrel::client::sync {
namespace {

template <class T, class OnItem>
Cancel follow(bridge::CoreStream<T> stream, OnItem onItem) {
  stream.subscribe([onItem = std::move(onItem)](const T& item) { onItem(item); });
  // The cancel keeps its own copy of the stream, since the parameter ends with this call;
  // `mutable` lets that copy be changed.
  return [stream]() mutable { stream.cancel(); };
}

}  // namespace

bridge::List<QString> hostList(const QStringList& addresses) {
  return bridge::makeList(std::vector<QString>(addresses.begin(), addresses.end()));
}

bridge::List<bridge::BeaconAttribute> beaconAttributes(
    const QList<std::pair<QString, QString>>& attributes) {
  // Pairs are copied one by one, so their order and any repeated key survive.
  std::vector<bridge::BeaconAttribute> list;
  for (const auto& [key, value] : attributes) list.emplace_back(key, value);
  return bridge::makeList(std::move(list));
}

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

}  // namespace tavrel::client::sync
