#include "crypto/ed25519.h"

#include <sodium.h>

#include <algorithm>

#include "sodium_runtime.h"

namespace crypto {

static_assert(crypto_sign_ed25519_SEEDBYTES == kEd25519SeedSize);
static_assert(crypto_sign_ed25519_PUBLICKEYBYTES == kEd25519PublicKeySize);
static_assert(crypto_sign_ed25519_SECRETKEYBYTES == 64);
static_assert(crypto_sign_ed25519_BYTES == kEd25519SignatureSize);

namespace {

using Encoding = std::span<const std::uint8_t, 32>;

// Compares two 256-bit little-endian numbers: true when a < b.
bool less_le(Encoding a, Encoding b) {
  for (int i = 31; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

// The group order L = 2^252 + 27742317777372353535851937790883648493,
// little-endian.
constexpr std::array<std::uint8_t, 32> kOrderL = {
    0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7, 0xa2, 0xde, 0xf9, 0xde, 0x14,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};

// The field prime p = 2^255 - 19, little-endian.
constexpr std::array<std::uint8_t, 32> kPrimeP = {
    0xed, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f};

// The encoding of the neutral element (x = 0, y = 1).
constexpr std::array<std::uint8_t, 32> kIdentity = {1};

// A point encoding is canonical when its y coordinate (the low 255 bits) is
// below p.
bool is_canonical_point(Encoding point) {
  std::array<std::uint8_t, 32> y;
  std::copy(point.begin(), point.end(), y.begin());
  y[31] &= 0x7f;
  return less_le(y, kPrimeP);
}

// True when `point` decodes to a curve point whose order is not 1, 2, 4 or
// 8: [8]P, computed by three doublings, is not the neutral element. A point
// that does not decode counts as unusable too. Points with a small-order
// component but a large order are accepted, as cofactorless verification
// asks for nothing more.
bool is_usable_point(Encoding point) {
  if (!is_canonical_point(point)) return false;
  std::array<std::uint8_t, 32> acc;
  std::copy(point.begin(), point.end(), acc.begin());
  for (int i = 0; i < 3; ++i) {
    if (crypto_core_ed25519_add(acc.data(), acc.data(), acc.data()) != 0) return false;
  }
  return acc != kIdentity;
}

}  // namespace

Ed25519SigningKey Ed25519SigningKey::from_seed(
    std::span<const std::uint8_t, kEd25519SeedSize> seed) {
  detail::ensure_sodium();
  Ed25519SigningKey key;
  crypto_sign_ed25519_seed_keypair(key.public_key_.data(), key.secret_.data(), seed.data());
  return key;
}

std::span<const std::uint8_t, kEd25519SeedSize> Ed25519SigningKey::seed() const {
  return secret_.span().first<kEd25519SeedSize>();
}

Ed25519Signature Ed25519SigningKey::sign(std::span<const std::uint8_t> message) const {
  Ed25519Signature signature{};
  crypto_sign_ed25519_detached(signature.data(), nullptr, message.data(), message.size(),
                               secret_.data());
  return signature;
}

bool ed25519_verify(std::span<const std::uint8_t, kEd25519PublicKeySize> public_key,
                    std::span<const std::uint8_t> message,
                    std::span<const std::uint8_t, kEd25519SignatureSize> signature) {
  detail::ensure_sodium();
  const Encoding r = signature.first<32>();
  const Encoding s = signature.last<32>();
  // libsodium 1.0.18 makes these checks itself unless built for
  // compatibility; they are repeated so that the refusals do not depend on
  // how the system library was configured.
  if (!less_le(s, kOrderL)) return false;
  if (!is_usable_point(public_key) || !is_usable_point(r)) return false;
  return crypto_sign_ed25519_verify_detached(signature.data(), message.data(), message.size(),
                                             public_key.data()) == 0;
}

}  // namespace crypto
