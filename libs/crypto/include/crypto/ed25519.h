// Ed25519 signatures (RFC 8032) over libsodium, with strict verification.
//
// Strict verification refuses, besides a wrong signature: an S that is not
// below the group order L (a malleable signature), an R or public key that
// is not a canonical encoding of a curve point, and an R or public key of
// small order (which lets one signature verify under several keys or
// messages).
//
// Thread rules: every function may be called from any thread; a signing key
// may be used by several threads at once (sign is const).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/secret.h"

namespace crypto {

inline constexpr std::size_t kEd25519SeedSize = 32;
inline constexpr std::size_t kEd25519PublicKeySize = 32;
inline constexpr std::size_t kEd25519SignatureSize = 64;
using Ed25519PublicKey = std::array<std::uint8_t, kEd25519PublicKeySize>;
using Ed25519Signature = std::array<std::uint8_t, kEd25519SignatureSize>;

// A signing key: the expanded secret with its public key. Move-only; the
// secret is zeroed when released.
class Ed25519SigningKey {
 public:
  // The key generation of RFC 8032 from a 32-byte seed. Cannot fail.
  static Ed25519SigningKey from_seed(std::span<const std::uint8_t, kEd25519SeedSize> seed);

  Ed25519SigningKey(Ed25519SigningKey&&) noexcept = default;
  Ed25519SigningKey& operator=(Ed25519SigningKey&&) noexcept = default;
  Ed25519SigningKey(const Ed25519SigningKey&) = delete;
  Ed25519SigningKey& operator=(const Ed25519SigningKey&) = delete;

  const Ed25519PublicKey& public_key() const { return public_key_; }
  // The seed it was made from; valid while this key lives.
  std::span<const std::uint8_t, kEd25519SeedSize> seed() const;

  // The deterministic signature of `message`. Cannot fail.
  Ed25519Signature sign(std::span<const std::uint8_t> message) const;

 private:
  Ed25519SigningKey() = default;
  SecretBytes<64> secret_;  // libsodium layout: seed || public key
  Ed25519PublicKey public_key_{};
};

// True only when `signature` is a valid strict signature of `message` under
// `public_key` (see the file comment for what strict refuses).
bool ed25519_verify(std::span<const std::uint8_t, kEd25519PublicKeySize> public_key,
                    std::span<const std::uint8_t> message,
                    std::span<const std::uint8_t, kEd25519SignatureSize> signature);

}  // namespace crypto
