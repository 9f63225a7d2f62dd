#include "expected/expected.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

enum class Failure { kShort, kLong };

tavrel::Expected<int, Failure> parse(int n) {
  if (n < 0) return tavrel::make_unexpected(Failure::kShort);
  return n * 2;
}

tavrel::Expected<void, Failure> check(int n) {
  TAVREL_TRY(parse(n));
  return {};
}

TEST(Expected, CarriesValueOrError) {
  auto ok = parse(4);
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, 8);
  auto bad = parse(-1);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), Failure::kShort);
  EXPECT_EQ(bad.value_or(7), 7);
}

TEST(Expected, TryPropagatesTheError) {
  EXPECT_TRUE(check(1));
  auto failed = check(-3);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), Failure::kShort);
}

TEST(Expected, HoldsMoveOnlyValues) {
  tavrel::Expected<std::unique_ptr<std::string>, Failure> e =
      std::make_unique<std::string>("x");
  ASSERT_TRUE(e);
  auto owned = std::move(e).value();
  EXPECT_EQ(*owned, "x");
}

TEST(ExpectedDeath, ReadingTheWrongSideAborts) {
  auto bad = parse(-1);
  EXPECT_DEATH((void)bad.value(), "value\\(\\) of an error");
}

}  // namespace
