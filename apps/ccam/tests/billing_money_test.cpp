#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "ccam/billing/money.h"

namespace ccam {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct PriceCase {
  const char* name;
  std::int64_t base;
  std::uint32_t association_rate;
  std::vector<RateAndAmount> charges;
  std::int64_t expected;
};

TEST(LineAmount, PricesWithRatesRoundingAndSaturation) {
  const std::vector<PriceCase> cases = {
      {"plain base at full rate", 10000, 1000, {}, 10000},
      {"one modifier at half association", 10000, 500, {{1200, 0}}, 6000},
      {"two modifiers add their excess", 10000, 1000, {{1200, 0}, {1100, 0}}, 13000},
      {"flat amount added after the product", 10000, 500, {{1000, 250}}, 5250},
      {"half a cent rounds up", 1, 500, {}, 1},
      {"minus half a cent rounds down", -1, 500, {}, -1},
      {"just under half a cent rounds to zero", 1, 499, {}, 0},
      {"three quarters of 3 cents is 2.25 -> 2", 3, 750, {}, 2},
      {"three quarters of 5 cents is 3.75 -> 4", 5, 750, {}, 4},
      {"factor below zero counts as zero", 10000, 1000, {{0, 0}, {0, 0}}, 0},
      {"factor zero keeps the flat amounts", 10000, 1000, {{0, 0}, {0, 300}}, 300},
      {"rate zero prices nothing", 10000, 0, {{1200, 0}}, 0},
      {"product beyond 64 bits clamps", kMax, 1000, {{2000, 0}}, kMax},
      {"negative product beyond 64 bits clamps", kMin, 1000, {{2000, 0}}, kMin},
      {"product beyond 128 bits clamps", kMax, 4294967295u, {{4294967295u, 0}}, kMax},
      {"negative product beyond 128 bits clamps", kMin, 4294967295u, {{4294967295u, 0}}, kMin},
      {"flat amounts saturate", 100, 1000, {{1000, kMax}, {1000, kMax}}, kMax},
      {"flat amounts saturate downwards", -100, 1000, {{1000, kMin}, {1000, -5}}, kMin},
      {"bound base at full rate stays exact", kMax, 1000, {}, kMax},
      {"Q plus flat saturates", kMax, 1000, {{1000, 1}}, kMax},
  };
  for (const PriceCase& c : cases) {
    EXPECT_EQ(line_amount(c.base, c.association_rate, c.charges), c.expected) << c.name;
  }
}

TEST(DivideRounded, RoundsHalfAwayFromZeroAtEveryBound) {
  const Int128 big = static_cast<Int128>(kMax) * 1000000;
  EXPECT_EQ(divide_rounded(1500000, 1000000), 2);
  EXPECT_EQ(divide_rounded(-1500000, 1000000), -2);
  EXPECT_EQ(divide_rounded(1499999, 1000000), 1);
  EXPECT_EQ(divide_rounded(-1499999, 1000000), -1);
  EXPECT_EQ(divide_rounded(big, 1000000), kMax);
  EXPECT_EQ(divide_rounded(big + 600000, 1000000), kMax);
  EXPECT_EQ(divide_rounded(-big - 1000000, 1000000), kMin);
  const Int128 top = ~(static_cast<Int128>(1) << 127);
  EXPECT_EQ(divide_rounded(top, 1000000), kMax);
  EXPECT_EQ(divide_rounded(-top - 1, 1000000), kMin);
}

TEST(SaturatingAdd, HoldsAtTheBounds) {
  EXPECT_EQ(saturating_add(kMax, 1), kMax);
  EXPECT_EQ(saturating_add(kMin, -1), kMin);
  EXPECT_EQ(saturating_add(kMax, kMin), -1);
  EXPECT_EQ(saturating_add(40, 2), 42);
}

}  // namespace
}  // namespace ccam
