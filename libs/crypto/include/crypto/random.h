// The system random source: bytes from the operating system's generator
// (getrandom on Linux, libsodium's system source elsewhere), for every key, nonce, id and secret.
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

// Fills `out` with random bytes from the system generator (blocking until it
// is seeded at boot). Errors: kRandomUnavailable when the system generator
// fails or a ScopedRandomFailure is active; `out` then holds no usable bytes.
tavrel::Expected<void, CryptoFailure> fill_random(std::span<std::uint8_t> out);

// N random bytes as a public value (a nonce, an id). Errors as fill_random.
template <std::size_t N>
tavrel::Expected<std::array<std::uint8_t, N>, CryptoFailure> random_array() {
  std::array<std::uint8_t, N> out{};
  TAVREL_TRY(fill_random(out));
  return out;
}

// N random bytes as key material. Errors as fill_random.
template <std::size_t N>
tavrel::Expected<SecretBytes<N>, CryptoFailure> random_secret() {
  SecretBytes<N> out;
  TAVREL_TRY(fill_random(out.span()));
  return out;
}

// Test hook: while at least one instance is alive (on any thread), every
// fill_random in the process fails with kRandomUnavailable. Instances may
// nest and overlap; the hook is thread-safe.
//
// The counted form lets a test fail a chosen draw of a longer operation: the
// first `successes` fill_random calls made in the process while it is alive
// succeed and every later one fails. At most one counted instance may be
// alive at a time (plain instances may overlap it, and then win).
class ScopedRandomFailure {
 public:
  ScopedRandomFailure();
  explicit ScopedRandomFailure(std::uint64_t successes);
  ~ScopedRandomFailure();
  ScopedRandomFailure(const ScopedRandomFailure&) = delete;
  ScopedRandomFailure& operator=(const ScopedRandomFailure&) = delete;

  // The fill_random calls made in the process since this instance was made,
  // those that failed included.
  std::uint64_t draws_seen() const;

 private:
  bool counted_ = false;
  std::uint64_t draws_at_start_ = 0;
};

}  // namespace crypto
