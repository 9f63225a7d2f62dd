// The four sync values every device of one vault derives from the vault's
// master key when a session opens: the relay channel signing key and its
// channel id (which name the pairing group in the peer link's signed
// statement), the peer link key (the pre-shared key of the link handshake)
// and the peer beacon key (the key of the LAN beacon's tag).
//
// FROZEN: the four context labels are shared by every device that must talk
// to another; changing one cuts a device off from its vault's other devices.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "crypto/ed25519.h"
#include "crypto/secret.h"

namespace tavrel::core {

// BLAKE3 key-derivation contexts of the sync keys, ASCII, distinct from each
// other and from every other context text of the system.
inline constexpr std::string_view kRelayChannelKeyContext =
    "tavrel 2026-12 relay channel seed key v1";
inline constexpr std::string_view kRelayChannelIdContext =
    "tavrel 2026-12 relay channel id hash v1";
inline constexpr std::string_view kPeerLinkKeyContext = "tavrel 2026-12 peer link auth key v1";
inline constexpr std::string_view kPeerBeaconKeyContext = "tavrel 2026-12 peer beacon auth key v1";
static_assert(kRelayChannelKeyContext.size() == 40);
static_assert(kRelayChannelIdContext.size() == 39);
static_assert(kPeerLinkKeyContext.size() == 36);
static_assert(kPeerBeaconKeyContext.size() == 38);

// A 32-byte sync key; zeroed when released.
using SyncKey = ::crypto::SecretBytes<32>;

// The relay channel id: public (it names the pairing group).
using RelayChannelId = std::array<std::uint8_t, 32>;

// The keys of one unlocked session. Move-only; the secrets are zeroed when
// released.
// Thread rules: immutable once made; any thread may read it.
struct SyncKeys {
  // The signing key whose seed is the relay channel key (shared handle).
  std::shared_ptr<const ::crypto::Ed25519SigningKey> relay_channel_signing_key;
  // BLAKE3 derive_key(kRelayChannelIdContext, public key of that signing key).
  RelayChannelId relay_channel_id{};
  SyncKey peer_link_key;
  SyncKey peer_beacon_key;
};

// The sync keys of the vault whose master key is `master_key`. Cannot fail.
// Thread rules: pure; any thread.
SyncKeys derive_sync_keys(std::span<const std::uint8_t, 32> master_key);

// The relay channel id of a relay channel public key (the same derivation
// by which a peer's id is checked). Cannot fail.
RelayChannelId relay_channel_id_of(std::span<const std::uint8_t, 32> public_key);

}  // namespace tavrel::core
