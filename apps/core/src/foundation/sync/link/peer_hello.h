// The signed hello by which each side of a peer link proves, inside the
// encrypted link, that it belongs to the vault (signature by the vault's
// relay channel key) and which device it is (signature by its device key),
// bound to the link's handshake by a challenge.
//
//   challenge = BLAKE3 derive_key(kLinkChallengeContext, role || hash)
//   statement = kPeerHelloContext (33) || challenge (32) ||
//               relay channel id (32) || DeviceId (16) || device key (32)
//
// Role 0 is the side that dialled (the Noise initiator), 1 the side that
// accepted; each side signs the challenge of its own role, so the two
// directions of a link sign different bytes and a hello cannot be replayed
// on another link. FROZEN: both labels and the layout are shared by every
// device that must talk to another.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "crypto/ed25519.h"
#include "foundation/sync/link/auth_message.h"
#include "foundation/sync/link/link_keys.h"
#include "tavrel_shared/ids/device_id.h"
#include "tavrel_shared/ids/device_key.h"

namespace tavrel::core {

inline constexpr std::string_view kLinkChallengeContext =
    "tavrel 2026-12 peer link challenge hash v1";
inline constexpr std::string_view kPeerHelloContext = "tavrel 2026-12 peer hello sign v1";
static_assert(kLinkChallengeContext.size() == 42);
static_assert(kPeerHelloContext.size() == 33);

inline constexpr std::size_t kHelloStatementSize = 145;
using LinkChallenge = std::array<std::uint8_t, 32>;
using HandshakeHash = std::array<std::uint8_t, 32>;

// What a successful check of the peer's AuthMessage yields.
struct PeerIdentity {
  ids::DeviceKey device_key;
  ids::DeviceId device_id;
  std::uint16_t version = 0;
};

LinkChallenge link_challenge(std::uint8_t role, std::span<const std::uint8_t> handshake_hash);

std::array<std::uint8_t, kHelloStatementSize> hello_statement(
    const LinkChallenge& challenge, const RelayChannelId& relay_channel_id,
    const ids::DeviceId& device_id, const ::crypto::Ed25519PublicKey& device_key);

// This device's AuthMessage for `challenge` (version kLinkVersion): the
// statement signed with the relay channel key, then with the device key.
// Cannot fail.
AuthMessage sign_peer_hello(const LinkChallenge& challenge, const LinkKeys& keys);

// The relay channel id derived from the hello's relay key when both strict
// signatures verify over the statement rebuilt for `challenge`; none
// otherwise.
std::optional<RelayChannelId> verify_peer_hello(const AuthMessage& hello,
                                                const LinkChallenge& challenge);

// Checks the peer's AuthMessage: the challenge of `peer_role` over
// `handshake_hash`, both signatures, the relay channel id (must be this
// vault's) and the DeviceId (must not be this device's). None on any
// failure, without detail.
std::optional<PeerIdentity> verify_peer_auth(const AuthMessage& message, const LinkKeys& keys,
                                             std::span<const std::uint8_t> handshake_hash,
                                             std::uint8_t peer_role);

}  // namespace tavrel::core
