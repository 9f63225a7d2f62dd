/*
 * Backs the clock interface with std::chrono's system clock and with one QTimer per started timer.
 * The caller owns the returned object, and destroying it destroys the QTimer, which ends the
 * callbacks.
 */
#include "client/foundation/timing/clock.h"

#include <QTimer>

namespace tavrel::client::timing {
namespace {

class QtTimer : public Timer {
 public:
  QtTimer(Millis delay, bool repeat, std::function<void()> fire) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(!repeat);
    timer_.setInterval(delay);
    // The timer is also the context object, so the connection goes with it.
    QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(fire));
    timer_.start();
  }

 private:
  QTimer timer_;
};

class SystemClock : public Clock {
 public:
  Micros now() const override {
    return std::chrono::duration_cast<Micros>(std::chrono::system_clock::now().time_since_epoch());
  }
  std::unique_ptr<Timer> start(Millis delay, bool repeat, std::function<void()> fire) override {
    return std::make_unique<QtTimer>(delay, repeat, std::move(fire));
  }
};

}  // namespace

Clock& systemClock() {
  // Allocated once and not deleted, so code running during static destruction can still use it.
  static SystemClock* clock = new SystemClock;
  return *clock;
}

}  // namespace tavrel::client::timing
