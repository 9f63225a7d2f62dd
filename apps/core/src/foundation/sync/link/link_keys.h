#pragma once

#include <memory>

#include "foundation/sync/device_signing_key.h"
#include "foundation/sync/sync_keys.h"
#include "tavrel_shared/ids/device_id.h"

namespace tavrel::core {

// What a peer link authenticates this device with. Shared read-only by the
// engine and every link.
// Thread rules: immutable; any thread.
struct LinkKeys {
  // This device's key pair (its public half is the device's DeviceKey).
  std::shared_ptr<const DeviceSigningKey> signing_key;
  // The relay channel key pair of the vault, the same on every device of
  // the pairing group, and its relay channel id.
  std::shared_ptr<const ::crypto::Ed25519SigningKey> relay_channel_key;
  RelayChannelId relay_channel_id{};
  ids::DeviceId device_id;
  // The pre-shared key of the link handshake.
  SyncKey peer_link_key;
};

}  // namespace tavrel::core
