#pragma once

#include <functional>
#include <memory>

#include "client/foundation/timing/clock.h"

// A restartable one-shot timer on its controller's clock: `start` replaces
// a pending shot (a debounce is one `start` per keystroke), and nothing
// fires once the controller is disposed.
//
// Thread rules: the application's thread only.
namespace tavrel::client::controllers {

class ControllerBase;

class OneShotTimer {
 public:
  // `owner` outlives the timer (make it a member of the controller).
  explicit OneShotTimer(ControllerBase& owner);
  ~OneShotTimer();

  OneShotTimer(const OneShotTimer&) = delete;
  OneShotTimer& operator=(const OneShotTimer&) = delete;

  // Fires `fire` once after `delay`, cancelling a pending shot; does
  // nothing on a disposed controller.
  void start(timing::Millis delay, std::function<void()> fire);
  void cancel();
  bool pending() const { return timer_ != nullptr; }

 private:
  ControllerBase& owner_;
  std::unique_ptr<timing::Timer> timer_;
  std::function<void()> fire_;
};

}  // namespace tavrel::client::controllers
