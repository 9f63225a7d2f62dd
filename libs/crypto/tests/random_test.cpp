#include "crypto/random.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace crypto {
namespace {

TEST(RandomTest, FillsLargeAndSmallBuffersWithFreshBytes) {
  // 40 MiB crosses getrandom's 32 MiB per-call limit, so the loop that
  // resumes short reads is exercised.
  std::vector<std::uint8_t> big(40u << 20);
  ASSERT_TRUE(fill_random(big));
  std::array<std::size_t, 256> counts{};
  for (std::uint8_t b : big) ++counts[b];
  for (std::size_t count : counts) {
    // Each value expects 163,840 hits; a tail left unfilled would skew zero.
    EXPECT_GT(count, 150000u);
    EXPECT_LT(count, 180000u);
  }
  std::set<std::array<std::uint8_t, 16>> seen;
  for (int i = 0; i < 100; ++i) {
    auto value = random_array<16>();
    ASSERT_TRUE(value);
    seen.insert(*value);
  }
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_TRUE(fill_random({}));
}

TEST(RandomTest, InjectedFailureIsReportedWithTheSystemText) {
  {
    ScopedRandomFailure failure;
    auto bytes = random_array<8>();
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error(), CryptoFailure::kRandomUnavailable);
    EXPECT_EQ(message(bytes.error()), "the system random generator is unavailable");
    { ScopedRandomFailure nested; }
    // Still failing: the outer injector is alive.
    EXPECT_FALSE(random_secret<32>());
  }
  EXPECT_TRUE(random_secret<32>());
}

TEST(RandomTest, InjectedFailureReachesOtherThreads) {
  ScopedRandomFailure failure;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      std::array<std::uint8_t, 4> out{};
      if (!fill_random(out)) ++failures;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 4);
}

TEST(CryptoFailureTest, MessagesAreTheFixedTexts) {
  const std::pair<CryptoFailure, std::string_view> kCases[] = {
      {CryptoFailure::kRandomUnavailable, "the system random generator is unavailable"},
      {CryptoFailure::kInvalidKeyMaterial, "invalid key material"},
      {CryptoFailure::kInvalidKeyDerivationParameters, "invalid key derivation parameters"},
      {CryptoFailure::kEncryptionFailed, "encryption failed"},
      {CryptoFailure::kDecryptionFailed, "decryption failed"},
  };
  for (const auto& [failure, text] : kCases) EXPECT_EQ(message(failure), text);
}

}  // namespace
}  // namespace crypto
