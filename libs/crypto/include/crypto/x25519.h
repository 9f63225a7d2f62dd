// X25519 Diffie-Hellman (RFC 7748) over libsodium.
//
// Thread rules: every function may be called from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/crypto_failure.h"
#include "crypto/secret.h"
#include "expected/expected.h"

namespace crypto {

inline constexpr std::size_t kX25519KeySize = 32;
using X25519PublicKey = std::array<std::uint8_t, kX25519KeySize>;
using X25519PrivateKey = SecretBytes<kX25519KeySize>;
using X25519SharedSecret = SecretBytes<kX25519KeySize>;

// A key pair; the private key is zeroed when the pair is released.
struct X25519KeyPair {
  X25519PrivateKey private_key;
  X25519PublicKey public_key{};
};

// A new key pair from the system random source. Errors: kRandomUnavailable.
tavrel::Expected<X25519KeyPair, CryptoFailure> x25519_generate();

// The key pair of a given 32-byte private key (clamped by the scalar
// multiplication as RFC 7748 says; the stored private key is the given one).
// Cannot fail.
X25519KeyPair x25519_keypair_from_private(
    std::span<const std::uint8_t, kX25519KeySize> private_key);

// The shared secret of our private key and the peer's public key.
// Errors: kInvalidKeyMaterial when the result is all zero (a small-order or
// otherwise degenerate peer key), which must never be used as a key.
tavrel::Expected<X25519SharedSecret, CryptoFailure> x25519(
    std::span<const std::uint8_t, kX25519KeySize> private_key,
    std::span<const std::uint8_t, kX25519KeySize> peer_public_key);

}  // namespace crypto
