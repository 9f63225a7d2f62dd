// UUIDs (RFC 9562): the one text parser and formatter of the code base, and
// the generators of versions 4 (random) and 7 (time-ordered).
//
// Text forms accepted by parse(), hexadecimal digits of either case:
//   32 digits                                 0123456789abcdef0123456789abcdef
//   hyphenated 8-4-4-4-12                     01234567-89ab-cdef-0123-456789abcdef
//   hyphenated in braces                      {01234567-89ab-cdef-0123-456789abcdef}
//   URN                                       urn:uuid:01234567-89ab-cdef-0123-456789abcdef
// Everything else (spaces, other lengths, misplaced hyphens, a braced or
// URN form without hyphens, a "urn:uuid:" prefix in another case) is refused.
// to_string() always writes the 36-character lower-case hyphenated form.
//
// Thread rules: Uuid is a plain value. uuid_v4() and uuid_v7() may be called
// from any thread; uuid_v7() shares one process-wide generator state.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "crypto/crypto_failure.h"
#include "expected/expected.h"

namespace crypto {

class Uuid {
 public:
  static constexpr std::size_t kSize = 16;
  using Bytes = std::array<std::uint8_t, kSize>;

  // The nil UUID (all zero).
  constexpr Uuid() = default;
  constexpr explicit Uuid(const Bytes& bytes) : bytes_(bytes) {}

  // The UUID written in `text` in one of the accepted forms, or nullopt.
  static std::optional<Uuid> parse(std::string_view text);

  const Bytes& bytes() const { return bytes_; }
  // The version field (the high nibble of byte 6).
  int version() const { return bytes_[6] >> 4; }
  // 36 characters, lower-case hexadecimal, hyphenated 8-4-4-4-12.
  std::string to_string() const;

  // Bytewise order, which for version 7 is creation order.
  friend auto operator<=>(const Uuid&, const Uuid&) = default;

 private:
  Bytes bytes_{};
};

// A random UUID of version 4 (122 random bits). Errors: kRandomUnavailable.
tavrel::Expected<Uuid, CryptoFailure> uuid_v4();

// A time-ordered UUID of version 7: 48-bit Unix milliseconds, version 7, the
// upper 12 bits of a 42-bit counter, the variant bits 10, the lower 30 bits
// of the counter, 32 random bits. The last timestamp and the counter are one
// process-wide state under one mutex: in a new millisecond the counter is
// seeded with 41 random bits; in the same millisecond (or when the clock
// went back) the last timestamp is kept and the counter goes up by one; a
// counter reaching 2^42 moves the timestamp on by one millisecond and is
// seeded again. So values made one after another in one process increase,
// also within one millisecond. Errors: kRandomUnavailable (the state is then
// left as it was).
tavrel::Expected<Uuid, CryptoFailure> uuid_v7();

// The generator behind uuid_v7(), with its clock replaceable for tests.
// Thread rules: next() may be called from any thread (internally locked).
class Uuid7Generator {
 public:
  // Unix time in milliseconds.
  using Clock = std::int64_t (*)();
  // The wall clock (std::chrono::system_clock).
  static std::int64_t system_clock_ms();

  explicit Uuid7Generator(Clock clock = &system_clock_ms) : clock_(clock) {}

  tavrel::Expected<Uuid, CryptoFailure> next();

  // Test hook: sets the last timestamp and counter used.
  void set_state_for_testing(std::int64_t last_ms, std::uint64_t counter);

 private:
  const Clock clock_;
  std::mutex mutex_;
  std::int64_t last_ms_ = -1;  // guarded by mutex_
  std::uint64_t counter_ = 0;  // guarded by mutex_
};

}  // namespace crypto
