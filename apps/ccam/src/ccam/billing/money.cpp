#include "ccam/billing/money.h"

#include <limits>

namespace ccam {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// Per-mille × per-mille: the scale of base × factor × rate.
constexpr std::int64_t kRateScale = 1'000'000;

}  // namespace

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return a < 0 ? kMin : kMax;
  return sum;
}

std::int64_t clamp_to_int64(Int128 v) {
  if (v > kMax) return kMax;
  if (v < kMin) return kMin;
  return static_cast<std::int64_t>(v);
}

std::int64_t divide_rounded(Int128 numerator, std::int64_t divisor) {
  // Quotient and remainder first, so that adding half the divisor can
  // never overflow even for numerators at the 128-bit bounds.
  Int128 quotient = numerator / divisor;
  Int128 remainder = numerator % divisor;
  Int128 twice = remainder < 0 ? -remainder * 2 : remainder * 2;
  if (twice >= divisor) quotient += numerator < 0 ? -1 : 1;
  return clamp_to_int64(quotient);
}

std::int64_t line_amount(std::int64_t base, std::uint32_t association_rate,
                         std::span<const RateAndAmount> charges) {
  // At most a few dozen charges: the sum of 32-bit differences stays far
  // inside 128 bits.
  Int128 factor = 1000;
  for (const RateAndAmount& c : charges) factor += static_cast<Int128>(c.rate) - 1000;
  if (factor < 0) factor = 0;

  std::int64_t q = 0;
  Int128 product = 0;
  if (__builtin_mul_overflow(static_cast<Int128>(base), factor, &product) ||
      __builtin_mul_overflow(product, static_cast<Int128>(association_rate), &product)) {
    // Only a positive factor and rate reach here, so the sign is the base's.
    q = base < 0 ? kMin : kMax;
  } else {
    q = divide_rounded(product, kRateScale);
  }

  std::int64_t flat = 0;
  for (const RateAndAmount& c : charges) flat = saturating_add(flat, c.amount);
  return saturating_add(q, flat);
}

}  // namespace ccam
