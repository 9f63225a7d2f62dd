#include "crypto/x25519.h"

#include <sodium.h>

#include "crypto/random.h"
#include "sodium_runtime.h"

namespace crypto {

static_assert(crypto_scalarmult_curve25519_BYTES == kX25519KeySize);
static_assert(crypto_scalarmult_curve25519_SCALARBYTES == kX25519KeySize);

tavrel::Expected<X25519KeyPair, CryptoFailure> x25519_generate() {
  auto private_key = random_secret<kX25519KeySize>();
  if (!private_key) return tavrel::make_unexpected(private_key.error());
  return x25519_keypair_from_private(private_key->span());
}

X25519KeyPair x25519_keypair_from_private(
    std::span<const std::uint8_t, kX25519KeySize> private_key) {
  detail::ensure_sodium();
  X25519KeyPair pair{X25519PrivateKey(private_key), {}};
  crypto_scalarmult_curve25519_base(pair.public_key.data(), pair.private_key.data());
  return pair;
}

tavrel::Expected<X25519SharedSecret, CryptoFailure> x25519(
    std::span<const std::uint8_t, kX25519KeySize> private_key,
    std::span<const std::uint8_t, kX25519KeySize> peer_public_key) {
  detail::ensure_sodium();
  X25519SharedSecret shared;
  // libsodium reports -1 exactly when the result is the all-zero value.
  if (crypto_scalarmult_curve25519(shared.data(), private_key.data(), peer_public_key.data()) !=
          0 ||
      sodium_is_zero(shared.data(), shared.size()) != 0) {
    shared.clear();
    return tavrel::make_unexpected(CryptoFailure::kInvalidKeyMaterial);
  }
  return shared;
}

}  // namespace crypto
