#include "foundation/sync/admission.h"

#include <algorithm>
#include <vector>

#include "foundation/sync/link/link_verdict.h"

namespace tavrel::core {

std::uint8_t admit_peer(const ids::DeviceId& peer, const ids::DeviceKey& key,
                        std::span<const DeviceRecord> records,
                        std::span<const ids::DeviceId> removed) {
  if (std::find(removed.begin(), removed.end(), peer) != removed.end()) return kRefusedRemoved;
  for (const DeviceRecord& record : records) {
    if (record.id != peer) continue;
    return !record.key || *record.key == key ? kAdmitted : kRefusedOtherKey;
  }
  return kAdmitted;
}

std::uint8_t admit_peer(const DeviceRegistry& registry, const ids::DeviceId& peer,
                        const ids::DeviceKey& key) {
  auto records = list_device_records(registry);
  const std::vector<ids::DeviceId> removed = removed_device_ids(registry);
  if (!records) return admit_peer(peer, key, {}, removed);
  return admit_peer(peer, key, *records, removed);
}

}  // namespace tavrel::core
