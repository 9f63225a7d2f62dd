// Failures of the Noise handshake and cipher states, each with a fixed
// English message. None of them carries key material or message bytes.
//
// Thread rules: plain values; message() may be called from any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace crypto::noise {

enum class Failure : std::uint8_t {
  kInvalidPresharedKey,  // a pattern with a psk was given no key, or not 32 bytes
  kUnusedPresharedKey,   // a pattern without a psk was given a key
  kEphemeralKeyInUse,    // the ephemeral key is set or generated already
  kOutOfTurn,            // writing when the peer is to send, or the reverse
  kHandshakeComplete,    // a handshake message after the last one, or a second split
  kHandshakeIncomplete,  // split before the last handshake message
  kHandshakeFailed,      // any call after an earlier failure of the handshake
  kMessageTooShort,      // fewer bytes than the message's keys and tag need
  kMessageTooLong,       // a message (or the one a plaintext would make) over 65535 bytes
  kDecryptionFailed,     // the tag does not verify: damage, wrong key, prologue or order
  kNonceExhausted,       // the cipher state reached the reserved nonce 2^64-1
  kInvalidPublicKey,     // the peer's ephemeral key gives an all-zero shared secret
  kRandomUnavailable,    // the system random source failed to make an ephemeral key
};

// The fixed English text of `failure`, e.g. "the Noise message does not
// authenticate". The view refers to static storage and never dangles.
std::string_view message(Failure failure);

}  // namespace crypto::noise
