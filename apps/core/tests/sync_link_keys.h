// The link keys of a test device, for the link tests, fuzzers and
// benchmarks alike: device `device_fill` (its signing seed and id filled
// with that byte) of the vault whose master key is filled with
// `vault_fill`. Never used by the product.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "foundation/sync/link/link_keys.h"

namespace tavrel::core::testing {

inline std::shared_ptr<const LinkKeys> link_keys(std::uint8_t vault_fill,
                                                 std::uint8_t device_fill) {
  std::array<std::uint8_t, 32> master{};
  master.fill(vault_fill);
  SyncKeys sync = derive_sync_keys(master);
  std::array<std::uint8_t, 32> seed{};
  seed.fill(device_fill);
  ids::DeviceId::Bytes id{};
  id.fill(device_fill);
  auto keys = std::make_shared<LinkKeys>();
  keys->signing_key = std::make_shared<const DeviceSigningKey>(device_signing_key(seed));
  keys->relay_channel_key = sync.relay_channel_signing_key;
  keys->relay_channel_id = sync.relay_channel_id;
  keys->device_id = ids::DeviceId(id);
  keys->peer_link_key = std::move(sync.peer_link_key);
  return keys;
}

}  // namespace tavrel::core::testing
