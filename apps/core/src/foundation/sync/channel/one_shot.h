// A one-shot slot: one value from one sender to one receiver. The receiver
// learns either the value or that the sender went without sending; it may
// wait in a task (through its Waker) or on an ordinary thread with a
// deadline.
//
// Thread rules: each end from any thread, one thread at a time per end.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <optional>
#include <utility>

#include "foundation/sync/channel/sync_mutex.h"
#include "foundation/sync/channel/waker.h"

namespace tavrel::core {

template <class T>
class OneShotReceiver;

namespace detail {

template <class T>
struct OneShotState {
  SyncMutex mutex;
  std::optional<T> value TAVREL_GUARDED_BY(mutex);
  bool sender_alive TAVREL_GUARDED_BY(mutex) = true;
  bool receiver_alive TAVREL_GUARDED_BY(mutex) = true;
  WakerPtr waker TAVREL_GUARDED_BY(mutex);
  std::condition_variable_any changed;
};

}  // namespace detail

template <class T>
class OneShotSender {
 public:
  OneShotSender() = default;
  OneShotSender(OneShotSender&&) noexcept = default;
  OneShotSender& operator=(OneShotSender&& other) noexcept {
    if (this != &other) {
      release();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  OneShotSender(const OneShotSender&) = delete;
  OneShotSender& operator=(const OneShotSender&) = delete;
  ~OneShotSender() { release(); }

  // Delivers `value` and gives up the sender; false when the receiver is
  // gone (nothing is delivered) or it was used already.
  bool send(T value) {
    if (!state_) return false;
    bool delivered = false;
    {
      SyncLock lock(state_->mutex);
      if (state_->receiver_alive) {
        state_->value.emplace(std::move(value));
        delivered = true;
      }
    }
    release();
    return delivered;
  }

 private:
  template <class U>
  friend std::pair<OneShotSender<U>, OneShotReceiver<U>> make_one_shot();
  explicit OneShotSender(std::shared_ptr<detail::OneShotState<T>> state)
      : state_(std::move(state)) {}
  void release() {
    if (!state_) return;
    WakerPtr waker;
    {
      SyncLock lock(state_->mutex);
      state_->sender_alive = false;
      waker = state_->waker;
    }
    if (waker) waker->wake();
    state_->changed.notify_all();
    state_.reset();
  }

  std::shared_ptr<detail::OneShotState<T>> state_;
};

template <class T>
class OneShotReceiver {
 public:
  OneShotReceiver() = default;
  OneShotReceiver(OneShotReceiver&&) noexcept = default;
  OneShotReceiver& operator=(OneShotReceiver&& other) noexcept {
    if (this != &other) {
      release();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  OneShotReceiver(const OneShotReceiver&) = delete;
  OneShotReceiver& operator=(const OneShotReceiver&) = delete;
  ~OneShotReceiver() { release(); }

  // Makes `waker` the one woken when the value arrives or the sender goes.
  void attach(const WakerPtr& waker) {
    if (!state_) return;
    bool ready = false;
    {
      SyncLock lock(state_->mutex);
      state_->waker = waker;
      ready = state_->value.has_value() || !state_->sender_alive;
    }
    if (ready && waker) waker->wake();
  }

  // True once the value arrived or the sender went without sending.
  bool ready() const {
    if (!state_) return true;
    SyncLock lock(state_->mutex);
    return state_->value.has_value() || !state_->sender_alive;
  }

  // The value, once it arrived (taken out: a second call gives none).
  std::optional<T> take() {
    if (!state_) return std::nullopt;
    SyncLock lock(state_->mutex);
    std::optional<T> out = std::move(state_->value);
    state_->value.reset();
    return out;
  }

  // Waits on an ordinary thread until the value arrives, the sender goes or
  // `limit` passes; gives the value or none.
  std::optional<T> wait_for(std::chrono::nanoseconds limit) {
    if (!state_) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    {
      SyncLock lock(state_->mutex);
      while (!state_->value.has_value() && state_->sender_alive) {
        if (state_->changed.wait_until(state_->mutex, deadline) == std::cv_status::timeout) break;
      }
    }
    return take();
  }

 private:
  template <class U>
  friend std::pair<OneShotSender<U>, OneShotReceiver<U>> make_one_shot();
  explicit OneShotReceiver(std::shared_ptr<detail::OneShotState<T>> state)
      : state_(std::move(state)) {}
  void release() {
    if (!state_) return;
    {
      SyncLock lock(state_->mutex);
      state_->receiver_alive = false;
      state_->waker.reset();
    }
    state_.reset();
  }

  std::shared_ptr<detail::OneShotState<T>> state_;
};

template <class T>
std::pair<OneShotSender<T>, OneShotReceiver<T>> make_one_shot() {
  auto state = std::make_shared<detail::OneShotState<T>>();
  return {OneShotSender<T>(state), OneShotReceiver<T>(std::move(state))};
}

}  // namespace tavrel::core
