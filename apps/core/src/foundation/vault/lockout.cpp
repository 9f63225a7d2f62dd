#include "foundation/vault/lockout.h"

#include <algorithm>
#include <limits>

namespace tavrel::core::vault {

std::int64_t lockout_delay_secs(std::uint32_t failures) {
  const std::uint32_t shift =
      std::min(failures - std::min(failures, kAttemptsBeforeLockout), kMaxLockoutDoublings);
  return std::min(kFirstLockoutSecs << shift, kMaxLockoutSecs);
}

std::optional<std::int64_t> lockout_seconds_left(std::optional<std::int64_t> locked_until,
                                                 std::int64_t now) {
  if (!locked_until) return std::nullopt;
  // A damaged record may hold any value: subtract without overflow.
  std::int64_t left = 0;
  if (__builtin_sub_overflow(*locked_until, now, &left)) {
    if (*locked_until < now) return std::nullopt;
    left = std::numeric_limits<std::int64_t>::max();
  }
  if (left <= 0) return std::nullopt;
  return left;
}

FailedAttemptOutcome count_failed_attempt(VaultRecord& record, std::int64_t now) {
  // A damaged record may hold the largest count: stay there rather than
  // wrap to 0, which would hand out fresh attempts.
  if (record.failed_attempts < std::numeric_limits<std::uint32_t>::max()) {
    ++record.failed_attempts;
  }
  const std::uint32_t n = record.failed_attempts;
  if (n < kAttemptsBeforeLockout) return {kAttemptsBeforeLockout - n, std::nullopt};
  const std::int64_t delay = lockout_delay_secs(n);
  std::int64_t until = 0;
  if (__builtin_add_overflow(now, delay, &until)) until = std::numeric_limits<std::int64_t>::max();
  record.locked_until = until;
  return {std::nullopt, delay};
}

bool clear_failed_attempts(VaultRecord& record) {
  if (record.failed_attempts == 0) return false;
  record.failed_attempts = 0;
  record.locked_until.reset();
  return true;
}

}  // namespace tavrel::core::vault
