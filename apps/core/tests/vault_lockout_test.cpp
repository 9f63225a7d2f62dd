#include <gtest/gtest.h>

#include <limits>

#include "foundation/vault/lockout.h"

namespace tavrel::core::vault {
namespace {

TEST(VaultLockout, WrongPinsCountDownThenLockForGrowingDelays) {
  VaultRecord record;
  const std::int64_t now = 1'800'000'000;
  const struct {
    std::optional<std::uint32_t> attempts_left;
    std::optional<std::int64_t> locked_secs;
  } expected[] = {
      {4, {}},   {3, {}},   {2, {}},   {1, {}},    {{}, 30},   {{}, 60},   {{}, 120},
      {{}, 240}, {{}, 480}, {{}, 960}, {{}, 1920}, {{}, 3600}, {{}, 3600}, {{}, 3600},
  };
  std::uint32_t n = 0;
  for (const auto& e : expected) {
    ++n;
    const FailedAttemptOutcome outcome = count_failed_attempt(record, now);
    EXPECT_EQ(record.failed_attempts, n);
    EXPECT_EQ(outcome.attempts_left, e.attempts_left) << "failure " << n;
    EXPECT_EQ(outcome.locked_out_secs, e.locked_secs) << "failure " << n;
    if (e.locked_secs) {
      EXPECT_EQ(record.locked_until, now + *e.locked_secs) << "failure " << n;
    } else {
      EXPECT_FALSE(record.locked_until) << "failure " << n;
    }
  }
  // The shift stops at ten bits however large the count grows.
  EXPECT_EQ(lockout_delay_secs(16), 3600);
  EXPECT_EQ(lockout_delay_secs(1000), 3600);
  EXPECT_EQ(lockout_delay_secs(std::numeric_limits<std::uint32_t>::max()), 3600);
}

TEST(VaultLockout, DamagedCountsAndTimesNeitherWrapNorOverflow) {
  VaultRecord record;
  record.failed_attempts = std::numeric_limits<std::uint32_t>::max();
  const auto outcome = count_failed_attempt(record, std::numeric_limits<std::int64_t>::max() - 5);
  EXPECT_EQ(record.failed_attempts, std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(outcome.locked_out_secs, 3600);
  EXPECT_EQ(record.locked_until, std::numeric_limits<std::int64_t>::max());

  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(lockout_seconds_left(kMin, 1'800'000'000), std::nullopt);
  EXPECT_EQ(lockout_seconds_left(kMax, -10), kMax);
}

TEST(VaultLockout, SecondsLeftOnlyWhileRunning) {
  EXPECT_EQ(lockout_seconds_left(std::nullopt, 100), std::nullopt);
  EXPECT_EQ(lockout_seconds_left(130, 100), 30);
  EXPECT_EQ(lockout_seconds_left(101, 100), 1);
  EXPECT_EQ(lockout_seconds_left(100, 100), std::nullopt);
  EXPECT_EQ(lockout_seconds_left(50, 100), std::nullopt);
}

TEST(VaultLockout, RightCredentialClearsOnlyWhenSomethingWasCounted) {
  VaultRecord record;
  EXPECT_FALSE(clear_failed_attempts(record));
  for (int i = 0; i < 6; ++i) count_failed_attempt(record, 0);
  ASSERT_TRUE(record.locked_until);
  EXPECT_TRUE(clear_failed_attempts(record));
  EXPECT_EQ(record.failed_attempts, 0u);
  EXPECT_FALSE(record.locked_until);
  EXPECT_EQ(count_failed_attempt(record, 0).attempts_left, 4u);
}

}  // namespace
}  // namespace tavrel::core::vault
