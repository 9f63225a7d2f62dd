// Date-times in documents: timestamp scalars of signed 64-bit milliseconds
// since 1970-01-01T00:00:00Z. Pure functions; any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "foundation/time/utc_time.h"

namespace tavrel::core {

// The milliseconds of `time`, the part below a millisecond dropped (floor,
// so a time before 1970 keeps its millisecond). Cannot fail.
inline std::int64_t timestamp_ms(UtcTime time) {
  return std::chrono::floor<std::chrono::milliseconds>(time).time_since_epoch().count();
}

// The date-time of `ms`; none when it lies outside what a UtcTime can hold
// (about the years 1678 to 2261).
inline std::optional<UtcTime> utc_time_from_ms(std::int64_t ms) {
  constexpr std::int64_t kLimit = INT64_MAX / 1'000'000 - 1;
  if (ms > kLimit || ms < -kLimit) return std::nullopt;
  return UtcTime(std::chrono::milliseconds(ms));
}

}  // namespace tavrel::core
