#include "crypto/uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "crypto/random.h"

namespace crypto {
namespace {

constexpr std::string_view kText = "0123abcd-89ab-4def-8123-456789abcdef";
const Uuid::Bytes kBytes = {0x01, 0x23, 0xab, 0xcd, 0x89, 0xab, 0x4d, 0xef,
                            0x81, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};

TEST(UuidTest, FormatsAsLowerCaseHyphenatedText) {
  EXPECT_EQ(Uuid(kBytes).to_string(), kText);
  EXPECT_EQ(Uuid().to_string(), "00000000-0000-0000-0000-000000000000");
  Uuid::Bytes ff{};
  ff.fill(0xff);
  EXPECT_EQ(Uuid(ff).to_string(), "ffffffff-ffff-ffff-ffff-ffffffffffff");
}

TEST(UuidTest, ParsesEveryStandardFormInEitherCase) {
  const char* kForms[] = {
      "0123abcd-89ab-4def-8123-456789abcdef",
      "0123ABCD-89AB-4DEF-8123-456789ABCDEF",
      "0123AbCd-89aB-4dEf-8123-456789abcDEF",
      "0123abcd89ab4def8123456789abcdef",
      "0123ABCD89AB4DEF8123456789ABCDEF",
      "{0123abcd-89ab-4def-8123-456789abcdef}",
      "{0123ABCD-89AB-4DEF-8123-456789ABCDEF}",
      "urn:uuid:0123abcd-89ab-4def-8123-456789abcdef",
      "urn:uuid:0123ABCD-89AB-4DEF-8123-456789ABCDEF",
  };
  for (const char* form : kForms) {
    auto parsed = Uuid::parse(form);
    ASSERT_TRUE(parsed) << form;
    EXPECT_EQ(parsed->bytes(), kBytes) << form;
  }
}

TEST(UuidTest, RefusesEveryOtherText) {
  const struct {
    const char* name;
    std::string_view text;
  } kCases[] = {
      {"empty", ""},
      {"35 characters", "0123abcd-89ab-4def-8123-456789abcde"},
      {"37 characters", "0123abcd-89ab-4def-8123-456789abcdef0"},
      {"31 digits", "0123abcd89ab4def8123456789abcde"},
      {"33 digits", "0123abcd89ab4def8123456789abcdef0"},
      {"leading space", " 0123abcd-89ab-4def-8123-456789abcdef"},
      {"trailing space", "0123abcd-89ab-4def-8123-456789abcdef "},
      {"trailing newline", "0123abcd-89ab-4def-8123-456789abcdef\n"},
      {"non-hex letter", "0123abcg-89ab-4def-8123-456789abcdef"},
      {"plus sign in a digit place", "+123abcd-89ab-4def-8123-456789abcdef"},
      {"hyphen moved", "0123abc-d89ab-4def-8123-456789abcdef"},
      {"hyphen replaced by a digit", "0123abcd089ab-4def-8123-456789abcdef"},
      {"underscores", "0123abcd_89ab_4def_8123_456789abcdef"},
      {"hyphens in the 32-digit form", "0123abcd-89ab4def8123456789abcdef"},
      {"extra hyphen", "0123abcd-89ab-4def-8123-4567-89abcdef"},
      {"opening brace only", "{0123abcd-89ab-4def-8123-456789abcdef"},
      {"closing brace only", "0123abcd-89ab-4def-8123-456789abcdef}"},
      {"braces swapped", "}0123abcd-89ab-4def-8123-456789abcdef{"},
      {"braces around 32 digits", "{0123abcd89ab4def8123456789abcdef}"},
      {"braces with padding", "{0123abcd-89ab-4def-8123-456789abcd}"},
      {"URN in upper case", "URN:UUID:0123abcd-89ab-4def-8123-456789abcdef"},
      {"URN without hyphens", "urn:uuid:0123abcd89ab4def8123456789abcdef"},
      {"URN in braces", "urn:uuid:{0123abcd-89ab-4def-8123-456789abcdef}"},
      {"other URN prefix", "urn:uid:x0123abcd-89ab-4def-8123-456789abcdef"},
      {"braced URN", "{urn:uuid:0123abcd-89ab-4def-8123-456789abcdef}"},
      {"non-ASCII digit", "0123abcd-89ab-4def-8123-456789abcd\xc3\xa9"},
      {"NUL inside", std::string_view("0123abcd-89ab-4def-8123-456789abcd\0f", 36)},
  };
  for (const auto& c : kCases) EXPECT_FALSE(Uuid::parse(c.text)) << c.name;
}

void expect_version_and_variant(const Uuid& id, int version) {
  EXPECT_EQ(id.version(), version) << id.to_string();
  EXPECT_EQ(id.bytes()[8] & 0xc0, 0x80) << id.to_string();
}

TEST(UuidTest, Version4IsRandomWithItsVersionAndVariant) {
  std::set<Uuid> seen;
  for (int i = 0; i < 200; ++i) {
    auto id = uuid_v4();
    ASSERT_TRUE(id);
    expect_version_and_variant(*id, 4);
    EXPECT_EQ(Uuid::parse(id->to_string()), *id);
    seen.insert(*id);
  }
  EXPECT_EQ(seen.size(), 200u);
  ScopedRandomFailure failure;
  auto id = uuid_v4();
  ASSERT_FALSE(id);
  EXPECT_EQ(id.error(), CryptoFailure::kRandomUnavailable);
}

std::int64_t timestamp_of(const Uuid& id) {
  std::int64_t ms = 0;
  for (int i = 0; i < 6; ++i) ms = ms << 8 | id.bytes()[i];
  return ms;
}

std::uint64_t counter_of(const Uuid& id) {
  const auto& b = id.bytes();
  const std::uint64_t high12 = (std::uint64_t{b[6]} & 0x0f) << 8 | b[7];
  const std::uint64_t low30 = (std::uint64_t{b[8]} & 0x3f) << 24 | std::uint64_t{b[9]} << 16 |
                              std::uint64_t{b[10]} << 8 | b[11];
  return high12 << 30 | low30;
}

TEST(UuidTest, Version7CarriesTheWallClockMilliseconds) {
  const std::int64_t before = Uuid7Generator::system_clock_ms();
  auto id = uuid_v7();
  const std::int64_t after = Uuid7Generator::system_clock_ms();
  ASSERT_TRUE(id);
  expect_version_and_variant(*id, 7);
  // The shared generator may run ahead of the clock by a millisecond or so
  // after other tests made many ids; never behind it.
  EXPECT_GE(timestamp_of(*id), before);
  EXPECT_LE(timestamp_of(*id), after + 1000);
}

TEST(UuidTest, Version7IsDistinctAcrossThreadsAndIncreasingWithinEach) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 20000;
  std::vector<std::vector<Uuid>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&made, t] {
      made[t].reserve(kPerThread);
      for (int i = 0; i < kPerThread; ++i) {
        auto id = uuid_v7();
        if (!id) return;
        made[t].push_back(*id);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<Uuid> all;
  for (const auto& ids : made) {
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(kPerThread));
    for (std::size_t i = 1; i < ids.size(); ++i) {
      ASSERT_LT(ids[i - 1], ids[i]) << ids[i - 1].to_string() << " then " << ids[i].to_string();
    }
    all.insert(ids.begin(), ids.end());
  }
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

// A clock the test moves by hand.
std::int64_t g_fake_ms = 0;
std::int64_t fake_clock() { return g_fake_ms; }

TEST(UuidTest, Version7CounterFollowsTheClock) {
  Uuid7Generator generator(&fake_clock);
  g_fake_ms = 1700000000000;
  const Uuid first = *generator.next();
  EXPECT_EQ(timestamp_of(first), g_fake_ms);
  EXPECT_LT(counter_of(first), std::uint64_t{1} << 41);  // seeded below 2^41

  // Same millisecond: the counter counts up by one.
  const Uuid second = *generator.next();
  EXPECT_EQ(timestamp_of(second), g_fake_ms);
  EXPECT_EQ(counter_of(second), counter_of(first) + 1);

  // The clock goes back: the last timestamp is kept and order still holds.
  g_fake_ms -= 5000;
  const Uuid third = *generator.next();
  EXPECT_EQ(timestamp_of(third), 1700000000000);
  EXPECT_EQ(counter_of(third), counter_of(second) + 1);
  EXPECT_LT(second, third);

  // A later millisecond: a new timestamp and a fresh seed.
  g_fake_ms = 1700000000007;
  const Uuid fourth = *generator.next();
  EXPECT_EQ(timestamp_of(fourth), 1700000000007);
  EXPECT_LT(counter_of(fourth), std::uint64_t{1} << 41);
  EXPECT_LT(third, fourth);
  for (const Uuid& id : {first, second, third, fourth}) expect_version_and_variant(id, 7);
}

TEST(UuidTest, Version7CounterOverflowMovesTheTimestampOn) {
  Uuid7Generator generator(&fake_clock);
  g_fake_ms = 1700000000000;
  generator.set_state_for_testing(g_fake_ms, (std::uint64_t{1} << 42) - 2);
  const Uuid last_in_ms = *generator.next();
  EXPECT_EQ(counter_of(last_in_ms), (std::uint64_t{1} << 42) - 1);
  EXPECT_EQ(timestamp_of(last_in_ms), g_fake_ms);
  const Uuid next = *generator.next();
  EXPECT_EQ(timestamp_of(next), g_fake_ms + 1);
  EXPECT_LT(counter_of(next), std::uint64_t{1} << 41);
  EXPECT_LT(last_in_ms, next);
}

TEST(UuidTest, Version7RandomFailureLeavesTheStateUnchanged) {
  Uuid7Generator generator(&fake_clock);
  g_fake_ms = 1700000000000;
  const Uuid first = *generator.next();
  {
    ScopedRandomFailure failure;
    auto failed = generator.next();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), CryptoFailure::kRandomUnavailable);
    g_fake_ms += 1;  // a new millisecond needs a seed: fails too
    EXPECT_FALSE(generator.next());
  }
  g_fake_ms -= 1;
  const Uuid second = *generator.next();
  EXPECT_EQ(counter_of(second), counter_of(first) + 1);
}

}  // namespace
}  // namespace crypto
