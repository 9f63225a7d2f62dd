// Saturating 64-bit money arithmetic over 128-bit intermediates.
//
// Amounts are signed 64-bit counts of cents and rates unsigned 32-bit
// per-mille values. Products of a base, a modifier factor and an
// association rate are formed in 128-bit integers, divided with rounding
// half away from zero, and clamped to the signed 64-bit range, so that no
// pricing can overflow or wrap.
//
// Thread rules: pure functions.
#pragma once

#include <cstdint>
#include <span>

namespace ccam {

using Int128 = __int128;

// One modifier's contribution to a line price: a per-mille multiplier
// (1000 = no change) and a flat amount in cents.
struct RateAndAmount {
  std::uint32_t rate = 1000;
  std::int64_t amount = 0;
};

// a + b, held at the signed 64-bit bounds instead of overflowing.
std::int64_t saturating_add(std::int64_t a, std::int64_t b);

// v clamped to the signed 64-bit range.
std::int64_t clamp_to_int64(Int128 v);

// numerator / divisor rounded half away from zero, clamped to 64 bits.
// REQUIRES: divisor > 0.
std::int64_t divide_rounded(Int128 numerator, std::int64_t divisor);

// The price of one billed line in cents:
//   F = max(0, 1000 + sum(rate_i - 1000)),
//   Q = round_half_away(base * F * association_rate / 1e6) clamped,
//   amount = Q + sum(amount_i), every addition saturating.
// The product is formed in 128 bits; when even that would overflow, the
// result is the 64-bit bound of the product's sign.
std::int64_t line_amount(std::int64_t base, std::uint32_t association_rate,
                         std::span<const RateAndAmount> charges);

}  // namespace ccam
