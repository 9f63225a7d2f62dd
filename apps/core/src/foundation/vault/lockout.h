// The PIN lock-out schedule: attempts left after a wrong PIN, the lock-out
// that follows the fifth, and the seconds a running lock-out has left.
//
// The whole state is the record's failed_attempts and locked_until; these
// functions change it in memory only (the caller stores the record before
// it reports the outcome). Times are whole seconds since
// 1970-01-01T00:00:00Z.
//
// Thread rules: pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/vault/vault_record.h"

namespace tavrel::core::vault {

// Wrong PINs accepted before the first lock-out.
inline constexpr std::uint32_t kAttemptsBeforeLockout = 5;
// First lock-out, its doubling limit and its ceiling.
inline constexpr std::int64_t kFirstLockoutSecs = 30;
inline constexpr std::uint32_t kMaxLockoutDoublings = 10;
inline constexpr std::int64_t kMaxLockoutSecs = 3600;

// The lock-out that the `failures`-th consecutive wrong PIN starts:
// 30 s shifted left by min(failures - 5, 10) bits, at most 3,600 s.
// REQUIRES: failures >= 5.
std::int64_t lockout_delay_secs(std::uint32_t failures);

// Seconds left of the lock-out ending at `locked_until` as of `now`; none
// when there is none or it has ended. Safe for any stored value.
std::optional<std::int64_t> lockout_seconds_left(std::optional<std::int64_t> locked_until,
                                                 std::int64_t now);

// What one counted wrong PIN gives: either attempts left or a lock-out.
struct FailedAttemptOutcome {
  // Set while failures are 1 to 4: 5 - failures.
  std::optional<std::uint32_t> attempts_left;
  // Set from the fifth failure on: the lock-out's length.
  std::optional<std::int64_t> locked_out_secs;
};

// Counts one wrong PIN in `record` as of `now` (failed_attempts + 1, never
// wrapping; from the fifth failure locked_until = now + the delay) and
// gives what the check must report.
FailedAttemptOutcome count_failed_attempt(VaultRecord& record, std::int64_t now);

// Clears the count and the lock-out after a right credential; true when the
// record changed (and must be stored).
bool clear_failed_attempts(VaultRecord& record);

}  // namespace tavrel::core::vault
