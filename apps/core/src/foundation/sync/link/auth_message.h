// The authentication message each side of a peer link sends once the Noise
// handshake is done, in the record codec's layout (frozen: peers speak it):
//
//   version           u16 as an unsigned varint (1 to 3 bytes)
//   relay_key         32 bytes: public key of the vault's relay channel key
//   device_id         16 bytes: the sender's DeviceId
//   device_key        32 bytes: the sender's device public key
//   relay_signature   64 bytes: Ed25519 over the hello statement, relay key
//   device_signature  64 bytes: Ed25519 over the hello statement, device key
//
// 209 to 211 bytes; a reader ignores bytes after the last field.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "crypto/ed25519.h"
#include "foundation/bytes.h"
#include "tavrel_shared/ids/device_id.h"

namespace tavrel::core {

// The link protocol version this system speaks.
inline constexpr std::uint16_t kLinkVersion = 1;

struct AuthMessage {
  std::uint16_t version = kLinkVersion;
  ::crypto::Ed25519PublicKey relay_key{};
  ids::DeviceId device_id;
  ::crypto::Ed25519PublicKey device_key{};
  ::crypto::Ed25519Signature relay_signature{};
  ::crypto::Ed25519Signature device_signature{};
};

Bytes encode_auth_message(const AuthMessage& message);
// None when the bytes end early or the version does not fit 16 bits.
std::optional<AuthMessage> decode_auth_message(ByteView bytes);

}  // namespace tavrel::core
