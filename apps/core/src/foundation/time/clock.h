#pragma once

#include <chrono>

namespace tavrel::core {

// The core's clock. Implementations hold no mutable state and may be called
// from any thread at once.
class Clock {
 public:
  virtual ~Clock() = default;
  // The current date and time in UTC, as the system clock gives it.
  virtual std::chrono::system_clock::time_point now() const = 0;
  // The current calendar date in the local time zone.
  virtual std::chrono::year_month_day today() const = 0;
};

// Clock over the system clock; stateless.
class SystemClock final : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override;
  std::chrono::year_month_day today() const override;
};

}  // namespace tavrel::core
