// The transport phase of a completed Noise handshake: one cipher state for
// the messages this side sends and one for those it receives, each counting
// its own nonces from 0. Transport messages carry no associated data; each
// is its plaintext followed by a 16-byte tag, at most 65535 bytes in all.
//
// Because the nonces count messages, messages must be decrypted in the
// order they were encrypted: a replayed, dropped or reordered one fails.
//
// Thread rules: a plain value; one thread at a time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "crypto/noise_cipher_state.h"
#include "crypto/noise_failure.h"
#include "expected/expected.h"

namespace crypto::noise {

class HandshakeState;

// Made only by HandshakeState::split, so both cipher states always hold a
// key: a transport state never passes plaintext through.
class TransportState {
 public:
  TransportState(TransportState&&) noexcept = default;
  TransportState& operator=(TransportState&&) noexcept = default;
  TransportState(const TransportState&) = delete;
  TransportState& operator=(const TransportState&) = delete;
  ~TransportState() = default;  // both keys zero themselves

  // The message for `plaintext` (its size + 16 bytes). Errors (nothing
  // changes): kMessageTooLong for a plaintext over 65519 bytes;
  // kNonceExhausted once the sending nonce reaches 2^64-1.
  tavrel::Expected<std::vector<std::uint8_t>, Failure> encrypt(
      std::span<const std::uint8_t> plaintext);

  // The same in place: `buffer` holds the plaintext and 16 bytes of room
  // after it, and is left holding the message. Errors as above (nothing
  // changes), and kMessageTooShort for a buffer under 16 bytes.
  tavrel::Expected<void, Failure> encrypt_in_place(std::span<std::uint8_t> buffer);

  // The plaintext of the next received `message`. Errors (the receiving
  // nonce does not advance): kMessageTooLong over 65535 bytes;
  // kMessageTooShort under 16; kDecryptionFailed when damaged, replayed or
  // out of order; kNonceExhausted.
  tavrel::Expected<std::vector<std::uint8_t>, Failure> decrypt(
      std::span<const std::uint8_t> message);
  // The same, writing the plaintext to `out` (wiped on any error).
  // REQUIRES: out.size() == message.size() - 16 (kDecryptionFailed
  // otherwise).
  tavrel::Expected<void, Failure> decrypt_into(std::span<const std::uint8_t> message,
                                               std::span<std::uint8_t> out);

  // The two cipher states, for their nonces (and to set them in tests).
  CipherState& sending() { return sending_; }
  CipherState& receiving() { return receiving_; }

 private:
  friend class HandshakeState;
  TransportState(CipherState sending, CipherState receiving);

  CipherState sending_;
  CipherState receiving_;
};

}  // namespace crypto::noise
