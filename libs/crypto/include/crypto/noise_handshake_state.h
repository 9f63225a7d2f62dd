// The HandshakeState of the Noise framework for the NN family with X25519,
// ChaChaPoly and BLAKE2s: Noise_NN, Noise_NNpsk0 (the peer link's) and
// Noise_NNpsk2. Each side sends one message in turn, the initiator first:
//
//   NN:      -> e            <- e, ee
//   NNpsk0:  -> psk, e       <- e, ee
//   NNpsk2:  -> e            <- e, ee, psk
//
// In a psk pattern every e token also mixes the ephemeral public key into
// the chaining key. After the second message, split() yields the handshake
// hash and the transport state.
//
// Any failure of write_message, read_message or split ends the handshake:
// its keys are wiped and every later call fails with kHandshakeFailed.
//
// Thread rules: a plain value; one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "crypto/noise_constants.h"
#include "crypto/noise_failure.h"
#include "crypto/noise_symmetric_state.h"
#include "crypto/noise_transport_state.h"
#include "crypto/secret.h"
#include "crypto/x25519.h"
#include "expected/expected.h"

namespace crypto::noise {

enum class Pattern : std::uint8_t { kNN, kNNpsk0, kNNpsk2 };
enum class Role : std::uint8_t { kInitiator, kResponder };

// The full protocol name, e.g. "Noise_NNpsk0_25519_ChaChaPoly_BLAKE2s".
std::string_view protocol_name(Pattern pattern);

// What a completed handshake leaves: its hash h (public, the same on both
// sides, unique to this handshake) and the transport state.
struct HandshakeResult {
  std::array<std::uint8_t, kHashSize> handshake_hash;
  TransportState transport;
};

class HandshakeState {
 public:
  // Initialize: the protocol name, then MixHash(prologue). Both sides must
  // pass the same prologue and pre-shared key or the handshake fails.
  // `preshared_key` must be 32 bytes for a psk pattern and empty otherwise.
  // Errors: kInvalidPresharedKey, kUnusedPresharedKey.
  static tavrel::Expected<HandshakeState, Failure> create(
      Pattern pattern, Role role, std::span<const std::uint8_t> prologue,
      std::span<const std::uint8_t> preshared_key);

  HandshakeState(HandshakeState&&) noexcept = default;
  HandshakeState& operator=(HandshakeState&&) noexcept = default;
  HandshakeState(const HandshakeState&) = delete;
  HandshakeState& operator=(const HandshakeState&) = delete;
  ~HandshakeState() = default;  // every key zeroes itself

  // Fixes this side's ephemeral X25519 private key (copied; the caller
  // wipes its own) instead of drawing it from the system random source
  // when the e token is written. For tests with fixed vectors only: a
  // reused ephemeral key voids the handshake's security.
  // Errors: kEphemeralKeyInUse once a key is set or generated;
  // kHandshakeFailed.
  tavrel::Expected<void, Failure> set_ephemeral_key(
      std::span<const std::uint8_t, kDhSize> private_key);

  // WriteMessage: the next handshake message, carrying `payload` (encrypted
  // once a key is mixed in). Errors (all end the handshake): kOutOfTurn;
  // kHandshakeComplete; kMessageTooLong when the message would exceed 65535
  // bytes; kRandomUnavailable; kInvalidPublicKey (the peer's ephemeral key
  // gives an all-zero shared secret); kNonceExhausted; kHandshakeFailed.
  tavrel::Expected<std::vector<std::uint8_t>, Failure> write_message(
      std::span<const std::uint8_t> payload);

  // ReadMessage: checks the peer's next handshake message and returns its
  // payload. Errors (all end the handshake): kOutOfTurn; kHandshakeComplete;
  // kMessageTooLong; kMessageTooShort; kDecryptionFailed (damage, another
  // pre-shared key or prologue); kInvalidPublicKey; kHandshakeFailed.
  tavrel::Expected<std::vector<std::uint8_t>, Failure> read_message(
      std::span<const std::uint8_t> message);

  // True once both messages are written or read and split() is not done.
  bool is_complete() const;
  // True when the next step is this side's write_message.
  bool is_my_turn() const;

  // Split: the handshake hash and the transport state (this side's sending
  // and receiving directions). Once only; the handshake's keys are wiped.
  // Errors: kHandshakeIncomplete (ends the handshake); kHandshakeComplete
  // after a first split; kHandshakeFailed.
  tavrel::Expected<HandshakeResult, Failure> split();

 private:
  HandshakeState(Pattern pattern, Role role);
  tavrel::Unexpected<Failure> fail(Failure failure);
  tavrel::Expected<void, Failure> check_turn(bool writing) const;
  tavrel::Expected<void, Failure> mix_dh();

  Pattern pattern_;
  Role role_;
  SymmetricState symmetric_;
  SecretBytes<kPresharedKeySize> preshared_key_;
  X25519KeyPair ephemeral_;
  bool has_ephemeral_ = false;
  std::array<std::uint8_t, kDhSize> remote_ephemeral_{};
  std::size_t message_index_ = 0;
  bool failed_ = false;
  bool split_done_ = false;
};

}  // namespace crypto::noise
