#include "crypto/sha256.h"

#include <sodium.h>

#include <new>

#include "crypto/wipe.h"
#include "sodium_runtime.h"

namespace crypto {

static_assert(sizeof(crypto_hash_sha256_state) <= 128, "Sha256 state storage too small");
static_assert(alignof(crypto_hash_sha256_state) <= 8, "Sha256 state storage misaligned");
static_assert(crypto_hash_sha256_BYTES == kSha256DigestSize);

namespace {
crypto_hash_sha256_state* as_state(std::array<std::uint8_t, 128>& storage) {
  return std::launder(reinterpret_cast<crypto_hash_sha256_state*>(storage.data()));
}
}  // namespace

Sha256Digest sha256(std::span<const std::uint8_t> data) {
  detail::ensure_sodium();
  Sha256Digest digest{};
  crypto_hash_sha256(digest.data(), data.data(), data.size());
  return digest;
}

Sha256::Sha256() {
  detail::ensure_sodium();
  new (state_.data()) crypto_hash_sha256_state;
  crypto_hash_sha256_init(as_state(state_));
}

Sha256::~Sha256() { wipe(state_); }

void Sha256::update(std::span<const std::uint8_t> data) {
  crypto_hash_sha256_update(as_state(state_), data.data(), data.size());
}

Sha256Digest Sha256::finish() {
  Sha256Digest digest{};
  crypto_hash_sha256_final(as_state(state_), digest.data());
  return digest;
}

}  // namespace crypto
