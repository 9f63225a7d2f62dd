// The counted form of the random-failure hook: it lets a chosen draw of a
// longer operation fail, so it must count exactly, across threads, and stop
// counting when it goes away.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "crypto/random.h"

namespace crypto {
namespace {

bool draw() {
  std::array<std::uint8_t, 4> out{};
  return fill_random(out).has_value();
}

TEST(RandomCountedFailureTest, LetsTheFirstDrawsSucceedAndFailsTheRest) {
  for (std::uint64_t successes : {0u, 1u, 3u}) {
    SCOPED_TRACE(successes);
    ScopedRandomFailure failure(successes);
    for (std::uint64_t i = 0; i < successes; ++i) EXPECT_TRUE(draw());
    EXPECT_FALSE(draw());
    EXPECT_FALSE(draw());
    EXPECT_EQ(failure.draws_seen(), successes + 2);
  }
  // Gone: draws succeed again, and a plain instance alive with a counted one
  // still fails everything.
  EXPECT_TRUE(draw());
  ScopedRandomFailure counted(5);
  {
    ScopedRandomFailure plain;
    EXPECT_FALSE(draw());
    EXPECT_EQ(plain.draws_seen(), 1u);
  }
  EXPECT_TRUE(draw());
}

TEST(RandomCountedFailureTest, CountsDrawsOfEveryThread) {
  constexpr int kThreads = 4;
  constexpr int kDraws = 50;
  ScopedRandomFailure failure(100);
  std::atomic<int> succeeded{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kDraws; ++i) {
        if (draw()) ++succeeded;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(succeeded.load(), 100);
  EXPECT_EQ(failure.draws_seen(), std::uint64_t{kThreads * kDraws});
}

}  // namespace
}  // namespace crypto
