// Failures of the cryptographic primitives of libs/crypto, each with a
// fixed English message.
//
// Byte convention for the whole library: bytes are std::uint8_t; inputs are
// std::span<const std::uint8_t> (fixed extent where the size is fixed),
// owned variable-length outputs are std::vector<std::uint8_t>, fixed-size
// public values are std::array<std::uint8_t, N>, and secret values are
// crypto::SecretBytes<N> / crypto::SecretBuffer (secret.h).
//
// Thread rules: plain values; message() may be called from any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace crypto {

// The kinds keep the order and the messages of the core's crypto error, so
// that the core converts them one to one.
enum class CryptoFailure : std::uint8_t {
  kRandomUnavailable,               // the system random source failed
  kInvalidKeyMaterial,              // a key or shared secret is unusable
  kInvalidKeyDerivationParameters,  // Argon2id costs or salt refused
  kEncryptionFailed,                // input too long for the cipher, or output buffer of wrong size
  kDecryptionFailed,                // authentication failed or malformed ciphertext
};

// The fixed English text of `failure`, e.g. "the system random generator is
// unavailable". The view refers to static storage and never dangles.
std::string_view message(CryptoFailure failure);

}  // namespace crypto
