#include "foundation/sync/channel/sync_clock.h"

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

namespace tavrel::core {
namespace {

class TimerAlarm final : public ClockAlarm {
 public:
  TimerAlarm(asio::io_context& io_context, SyncClock::Instant deadline, const WakerPtr& waker)
      : timer_(std::make_shared<asio::steady_timer>(io_context, deadline)) {
    // The handler keeps the timer alive and holds the waker weakly, so a
    // late expiry after the task ended touches nothing of it.
    timer_->async_wait([timer = timer_, weak = std::weak_ptr<Waker>(waker)](std::error_code ec) {
      if (ec) return;
      if (auto target = weak.lock()) target->wake();
    });
  }
  ~TimerAlarm() override { timer_->cancel(); }

 private:
  std::shared_ptr<asio::steady_timer> timer_;
};

class SteadySyncClock final : public SyncClock {
 public:
  explicit SteadySyncClock(asio::io_context& io_context) : io_context_(io_context) {}
  Instant now() const override { return std::chrono::steady_clock::now(); }
  std::unique_ptr<ClockAlarm> arm(Instant deadline, const WakerPtr& waker) const override {
    return std::make_unique<TimerAlarm>(io_context_, deadline, waker);
  }

 private:
  asio::io_context& io_context_;
};

}  // namespace

std::shared_ptr<const SyncClock> steady_sync_clock(asio::io_context& io_context) {
  return std::make_shared<const SteadySyncClock>(io_context);
}

}  // namespace tavrel::core
