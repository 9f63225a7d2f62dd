/*
 * Derives the sync values with BLAKE3, one context label for each. The channel id comes from the
 * signing key's public key, not from the master key, so the signing key must be made first.
 */
#include "foundation/sync/sync_keys.h"

#include <memory>

#include "crypto/blake3.h"

namespace tavrel::core {

namespace {

SyncKey derive_key_from(std::string_view context, std::span<const std::uint8_t, 32> master_key) {
  SyncKey key;
  ::crypto::blake3_derive_key(context, master_key, key.span());
  return key;
}

}  // namespace

RelayChannelId relay_channel_id_of(std::span<const std::uint8_t, 32> public_key) {
  RelayChannelId id{};
  ::crypto::blake3_derive_key(kRelayChannelIdContext, public_key, id);
  return id;
}

SyncKeys derive_sync_keys(std::span<const std::uint8_t, 32> master_key) {
  SyncKeys keys;
  {
    // The seed lives only in this block, so it is zeroed as soon as the signing key is built.
    const SyncKey seed = derive_key_from(kRelayChannelKeyContext, master_key);
    keys.relay_channel_signing_key = std::make_shared<const ::crypto::Ed25519SigningKey>(
        ::crypto::Ed25519SigningKey::from_seed(seed.span()));
  }
  keys.relay_channel_id = relay_channel_id_of(keys.relay_channel_signing_key->public_key());
  keys.peer_link_key = derive_key_from(kPeerLinkKeyContext, master_key);
  keys.peer_beacon_key = derive_key_from(kPeerBeaconKeyContext, master_key);
  return keys;
}

}  // namespace tavrel::core
