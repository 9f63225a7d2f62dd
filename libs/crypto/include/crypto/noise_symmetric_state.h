// The SymmetricState of the Noise framework over BLAKE2s: the chaining key
// ck, the handshake hash h and the CipherState the handshake encrypts with.
//
// Thread rules: a plain value; one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "crypto/noise_cipher_state.h"
#include "crypto/noise_constants.h"
#include "crypto/noise_failure.h"
#include "crypto/secret.h"
#include "expected/expected.h"

namespace crypto::noise {

class SymmetricState {
 public:
  // InitializeSymmetric: h is `protocol_name` zero-padded to 32 bytes, or
  // its hash when longer; ck = h; no cipher key.
  explicit SymmetricState(std::string_view protocol_name);
  SymmetricState(SymmetricState&&) noexcept = default;
  SymmetricState& operator=(SymmetricState&&) noexcept = default;
  SymmetricState(const SymmetricState&) = delete;
  SymmetricState& operator=(const SymmetricState&) = delete;
  ~SymmetricState() = default;  // ck and the cipher key zero themselves

  // ck, k = HKDF(ck, input_key_material, 2); the cipher takes k, nonce 0.
  void mix_key(std::span<const std::uint8_t> input_key_material);
  // h = HASH(h || data).
  void mix_hash(std::span<const std::uint8_t> data);
  // ck, t, k = HKDF(ck, input_key_material, 3); MixHash(t); the cipher takes k.
  void mix_key_and_hash(std::span<const std::uint8_t> input_key_material);

  bool has_key() const { return cipher_.has_key(); }
  // The current h: the handshake hash once the handshake is over.
  const std::array<std::uint8_t, kHashSize>& handshake_hash() const { return h_; }

  // EncryptWithAd(h, plaintext), then MixHash of the result. Errors of
  // CipherState::encrypt_with_ad (h unchanged then).
  tavrel::Expected<std::vector<std::uint8_t>, Failure> encrypt_and_hash(
      std::span<const std::uint8_t> plaintext);
  // DecryptWithAd(h, ciphertext), then MixHash(ciphertext). Errors of
  // CipherState::decrypt_with_ad (h unchanged then).
  tavrel::Expected<std::vector<std::uint8_t>, Failure> decrypt_and_hash(
      std::span<const std::uint8_t> ciphertext);

  // Split: the two transport cipher states from HKDF(ck, empty, 2): first
  // for initiator-to-responder messages, second for the reverse. The state
  // itself is left unchanged (the caller discards it).
  std::pair<CipherState, CipherState> split() const;

 private:
  SecretBytes<kHashSize> chaining_key_;
  std::array<std::uint8_t, kHashSize> h_{};
  CipherState cipher_;
};

}  // namespace crypto::noise
