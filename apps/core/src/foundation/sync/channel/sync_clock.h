// The time source of the sync tasks' deadlines (handshake limit, keep-alive,
// silence and probe). The tasks only ask for the current instant and for a
// wake of their Waker at an instant, so a test can run them on a clock it
// moves by hand.
//
// Thread rules: implementations are safe from any thread.
#pragma once

#include <chrono>
#include <memory>

#include "foundation/sync/channel/waker.h"

namespace asio {
class io_context;
}

namespace tavrel::core {

// An armed wake-up; destroying it disarms it (a wake already delivered
// stays delivered).
class ClockAlarm {
 public:
  virtual ~ClockAlarm() = default;
};

class SyncClock {
 public:
  using Instant = std::chrono::steady_clock::time_point;
  virtual ~SyncClock() = default;
  virtual Instant now() const = 0;
  // Wakes `waker` once the clock reaches `deadline` (at once when it has).
  virtual std::unique_ptr<ClockAlarm> arm(Instant deadline, const WakerPtr& waker) const = 0;
};

// The steady clock, with alarms on `io_context`'s timers. The context must
// outlive every alarm.
std::shared_ptr<const SyncClock> steady_sync_clock(asio::io_context& io_context);

}  // namespace tavrel::core
