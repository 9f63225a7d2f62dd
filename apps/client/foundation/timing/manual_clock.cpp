/*
 * Simulates time for tests: started timers sit in a map by id, and advancing steps from one due
 * time to the next, firing each on the way. The handle given to the caller removes its entry when
 * destroyed.
 */
#include "client/foundation/timing/manual_clock.h"

#include <QPointer>

namespace tavrel::client::timing {

class ManualClock::Handle : public Timer {
 public:
  Handle(ManualClock* clock, uint64_t id) : clock_(clock), id_(id) {}
  ~Handle() override {
    // The clock may go first, which leaves the QPointer null. Erasing the id of a one-shot that
    // already fired does nothing.
    if (clock_) clock_->timers_.erase(id_);
  }

 private:
  QPointer<ManualClock> clock_;
  uint64_t id_;
};

std::unique_ptr<Timer> ManualClock::start(Millis delay, bool repeat, std::function<void()> fire) {
  const uint64_t id = nextId_++;
  timers_.emplace(id, Entry{running_ + delay, delay, repeat, std::move(fire)});
  return std::make_unique<Handle>(this, id);
}

void ManualClock::advance(Millis by) {
  const Millis end = running_ + by;
  for (;;) {
    // The earliest due timer; among equals, the one started first.
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due))
        next = it;
    }
    if (next == timers_.end()) break;
    // Moves by the difference, so an earlier `jump` stays in the wall time.
    wall_ += next->second.due - running_;
    running_ = next->second.due;
    // Copied, and the entry updated before the call, because `fire` may destroy its own handle and
    // with it the entry. The search restarts each round for the same reason: `fire` can add or
    // remove timers.
    std::function<void()> fire = next->second.fire;
    if (next->second.repeat) {
      // A 10 ms repeat advanced by 25 ms fires at 10 and 20 and is next due at 30. Without the 1
      // ms minimum, a zero period would stay due and the loop would never end.
      next->second.due += std::max(next->second.period, Millis(1));
    } else {
      timers_.erase(next);
    }
    fire();
  }
  wall_ += end - running_;
  running_ = end;
}

}  // namespace tavrel::client::timing
