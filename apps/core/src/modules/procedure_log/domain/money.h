#pragma once

#include <cstdint>
#include <limits>

// Saturating arithmetic on amounts in euro cents. A CCAM total may sit at the
// 64-bit bound (pricing saturates instead of wrapping), so every sum or
// difference derived from it is held at the bounds too. Pure functions; any
// thread.
namespace tavrel::core::procedure_log {

// a + b, held at the signed 64-bit bounds instead of overflowing.
constexpr std::int64_t add_cents(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

// a − b, held at the signed 64-bit bounds instead of overflowing.
constexpr std::int64_t subtract_cents(std::int64_t a, std::int64_t b) {
  std::int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

}  // namespace tavrel::core::procedure_log
