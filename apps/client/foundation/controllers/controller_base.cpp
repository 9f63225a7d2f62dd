#include "client/foundation/controllers/controller_base.h"

#include "client/foundation/controllers/one_shot_timer.h"

namespace tavrel::client::controllers {

ControllerBase::ControllerBase(timing::Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock) {}

ControllerBase::~ControllerBase() = default;

void ControllerBase::dispose() {
  if (disposed_) return;
  disposed_ = true;
  for (OneShotTimer* timer : timers_) timer->cancel();
  onDispose();
}

void ControllerBase::notify() {
  if (!disposed_) emit changed();
}

OneShotTimer::OneShotTimer(ControllerBase& owner) : owner_(owner) { owner_.timers_.append(this); }

OneShotTimer::~OneShotTimer() { owner_.timers_.removeOne(this); }

void OneShotTimer::start(timing::Millis delay, std::function<void()> fire) {
  cancel();
  if (owner_.disposed()) return;
  fire_ = std::move(fire);
  timer_ = owner_.clock().start(delay, false, [this] {
    // The clock allows the shot to drop its own timer; the callback is
    // moved out first so that it may start the timer again.
    auto fire = std::move(fire_);
    timer_.reset();
    if (!owner_.disposed() && fire) fire();
  });
}

void OneShotTimer::cancel() {
  timer_.reset();
  fire_ = nullptr;
}

}  // namespace tavrel::client::controllers
