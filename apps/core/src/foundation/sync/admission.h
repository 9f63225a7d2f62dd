// Whether a peer that proved its identity on a link may hold a session with
// this device, decided against the `system` document's device records.
#pragma once

#include <cstdint>
#include <span>

#include "foundation/records/device_registry.h"
#include "tavrel_shared/ids/device_id.h"
#include "tavrel_shared/ids/device_key.h"

namespace tavrel::core {

// The refusal codes admission gives (frozen: sent to the peer).
inline constexpr std::uint8_t kRefusedRemoved = 0;
inline constexpr std::uint8_t kRefusedOtherKey = 3;

// kAdmitted (0xFF), or a refusal code; the first matching rule decides:
// a peer among `removed` gets 0 (even with a record of the same key); the
// first record of the peer's id admits it when it holds no key or the same
// key, else gives 3; any other peer is admitted. Pure; any thread.
std::uint8_t admit_peer(const ids::DeviceId& peer, const ids::DeviceKey& key,
                        std::span<const DeviceRecord> records,
                        std::span<const ids::DeviceId> removed);

// The same over the registry's current records and removed ids; records
// that cannot be read count as none (so only the removed list refuses).
std::uint8_t admit_peer(const DeviceRegistry& registry, const ids::DeviceId& peer,
                        const ids::DeviceKey& key);

}  // namespace tavrel::core
