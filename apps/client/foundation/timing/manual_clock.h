#pragma once

#include <map>

#include "client/foundation/timing/clock.h"

// A clock that moves only when told, for tests: `advance` moves the wall
// clock and the timers together, firing every timer that falls due, in
// order; `jump` moves only the wall clock, as a system sleep does.
//
// Thread rules: the thread that made it.
namespace tavrel::client::timing {

class ManualClock : public Clock {
  Q_OBJECT

 public:
  explicit ManualClock(Micros start = Micros(1'750'000'000'000'000), QObject* parent = nullptr)
      : Clock(parent), wall_(start) {}

  Micros now() const override { return wall_; }
  std::unique_ptr<Timer> start(Millis delay, bool repeat, std::function<void()> fire) override;

  void advance(Millis by);
  void jump(Millis by) { wall_ += by; }
  // Timers that are running.
  size_t pending() const { return timers_.size(); }

 private:
  struct Entry {
    Millis due;
    Millis period;
    bool repeat;
    std::function<void()> fire;
  };
  class Handle;

  Micros wall_;
  Millis running_{0};
  uint64_t nextId_ = 0;
  std::map<uint64_t, Entry> timers_;
};

}  // namespace tavrel::client::timing
