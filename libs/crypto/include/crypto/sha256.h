// SHA-256 (FIPS 180-4), one-shot and incremental, over libsodium.
//
// Thread rules: sha256() from any thread; one Sha256 object per thread at a
// time.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace crypto {

inline constexpr std::size_t kSha256DigestSize = 32;
using Sha256Digest = std::array<std::uint8_t, kSha256DigestSize>;

// The digest of `data`. Cannot fail.
Sha256Digest sha256(std::span<const std::uint8_t> data);

// Incremental hashing: update() any number of times, then finish() once.
class Sha256 {
 public:
  Sha256();
  ~Sha256();  // wipes the internal state
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  // Appends `data`. REQUIRES: finish() not yet called.
  void update(std::span<const std::uint8_t> data);
  // The digest of everything appended. REQUIRES: called at most once.
  Sha256Digest finish();

 private:
  // Storage for libsodium's crypto_hash_sha256_state (104 bytes), kept
  // opaque so that this header does not pull in sodium.h.
  alignas(8) std::array<std::uint8_t, 128> state_;
};

}  // namespace crypto
