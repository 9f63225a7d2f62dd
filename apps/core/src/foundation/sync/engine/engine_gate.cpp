#include "foundation/sync/engine/engine_gate.h"

#include <algorithm>
#include <vector>

#include "foundation/sync/sync_settings.h"

namespace tavrel::core {

SyncGate evaluate_sync_gate(const SealedStore& store, const DeviceRegistry& devices,
                            const ids::DeviceId& own) {
  auto settings = load_sync_settings(store);
  if (!settings || !settings->enabled) return SyncGate::kDisabled;
  auto marker = get_sealed_setting(store, kSyncRemovedKey);
  if (marker && marker->has_value()) return SyncGate::kRemoved;
  const std::vector<ids::DeviceId> removed = removed_device_ids(devices);
  if (std::find(removed.begin(), removed.end(), own) != removed.end()) return SyncGate::kRemoved;
  return SyncGate::kRun;
}

SyncPhase gate_phase(SyncGate gate) {
  return gate == SyncGate::kRemoved ? SyncPhase::removed : SyncPhase::disabled;
}

bool store_removed_marker(const SealedStore& store) {
  return put_sealed_setting(store, kSyncRemovedKey, {}).has_value();
}

}  // namespace tavrel::core
