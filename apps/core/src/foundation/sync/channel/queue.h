// Queues between the tasks of the sync runtime: bounded (a full queue makes
// its sender wait for room) or unbounded, many senders and one receiver.
//
//   auto [sender, receiver] = make_queue<Frame>(64);
//
// A queue closes for the receiver when every sender is gone and its items
// are taken; it closes for senders when the receiver is gone (items still
// queued are dropped with it). A task waits through its Waker: the receiver
// wakes the Waker attached to it when an item arrives or the queue closes;
// a sender that found the queue full, or watches for the receiver to go,
// is woken when room appears or the receiver goes.
//
// Thread rules: each end may be used from any thread, one thread at a time
// per end object; the shared state has its own lock, never held while a
// Waker runs a task.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/sync/channel/sync_mutex.h"
#include "foundation/sync/channel/waker.h"

namespace tavrel::core {

// What a send without waiting did.
enum class SendStatus { kSent, kFull, kClosed };

template <class T>
class QueueSender;
template <class T>
class QueueReceiver;

namespace detail {

template <class T>
struct QueueState {
  explicit QueueState(std::size_t limit) : capacity(limit) {}
  const std::size_t capacity;  // 0: unbounded
  SyncMutex mutex;
  std::deque<T> items TAVREL_GUARDED_BY(mutex);
  std::size_t senders TAVREL_GUARDED_BY(mutex) = 0;
  bool receiver_alive TAVREL_GUARDED_BY(mutex) = true;
  WakerPtr receiver_waker TAVREL_GUARDED_BY(mutex);
  std::vector<WakerPtr> send_waiters TAVREL_GUARDED_BY(mutex);
  // For a receiver that waits on an ordinary thread.
  std::condition_variable_any changed;

  // REQUIRES: `mutex` held. Adds `waiter` once.
  void add_send_waiter(const WakerPtr& waiter) TAVREL_REQUIRES(mutex) {
    if (!waiter) return;
    for (const auto& known : send_waiters) {
      if (known == waiter) return;
    }
    send_waiters.push_back(waiter);
  }

  void wake_receiver(WakerPtr waker) {
    if (waker) waker->wake();
    changed.notify_all();
  }
};

}  // namespace detail

template <class T>
class QueueSender {
 public:
  QueueSender() = default;
  QueueSender(const QueueSender& other) : state_(other.state_) { join(); }
  QueueSender& operator=(const QueueSender& other) {
    if (this != &other) {
      release();
      state_ = other.state_;
      join();
    }
    return *this;
  }
  QueueSender(QueueSender&& other) noexcept : state_(std::move(other.state_)) {}
  QueueSender& operator=(QueueSender&& other) noexcept {
    if (this != &other) {
      release();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~QueueSender() { release(); }

  bool valid() const { return state_ != nullptr; }

  // Puts `value` at the back when there is room. On kFull, `value` is left
  // as it was and `waiter` (when given) is woken once room appears or the
  // receiver goes. On kClosed `value` is left as it was.
  SendStatus try_send(T& value, const WakerPtr& waiter = nullptr) {
    if (!state_) return SendStatus::kClosed;
    WakerPtr target;
    {
      SyncLock lock(state_->mutex);
      if (!state_->receiver_alive) return SendStatus::kClosed;
      if (state_->capacity != 0 && state_->items.size() >= state_->capacity) {
        state_->add_send_waiter(waiter);
        return SendStatus::kFull;
      }
      state_->items.push_back(std::move(value));
      target = state_->receiver_waker;
    }
    state_->wake_receiver(std::move(target));
    return SendStatus::kSent;
  }

  // For an unbounded queue (never full): true when `value` was queued,
  // false when the receiver is gone (the value is dropped).
  bool push(T value) { return try_send(value) == SendStatus::kSent; }

  // Sends from an ordinary thread, waiting while the queue is full.
  bool send_blocking(T value) {
    if (!state_) return false;
    {
      SyncLock lock(state_->mutex);
      while (state_->receiver_alive && state_->capacity != 0 &&
             state_->items.size() >= state_->capacity) {
        state_->changed.wait(state_->mutex);
      }
    }
    return try_send(value) == SendStatus::kSent;
  }

  // True once the receiver is gone; otherwise `waiter` (when given) is
  // woken when it goes (or when room appears).
  bool receiver_gone(const WakerPtr& waiter = nullptr) const {
    if (!state_) return true;
    SyncLock lock(state_->mutex);
    if (!state_->receiver_alive) return true;
    state_->add_send_waiter(waiter);
    return false;
  }

 private:
  template <class U>
  friend std::pair<QueueSender<U>, QueueReceiver<U>> make_queue(std::size_t capacity);
  explicit QueueSender(std::shared_ptr<detail::QueueState<T>> state) : state_(std::move(state)) {
    join();
  }
  void join() {
    if (!state_) return;
    SyncLock lock(state_->mutex);
    ++state_->senders;
  }
  void release() {
    if (!state_) return;
    WakerPtr target;
    {
      SyncLock lock(state_->mutex);
      if (--state_->senders == 0) target = state_->receiver_waker;
    }
    state_->wake_receiver(std::move(target));
    state_.reset();
  }

  std::shared_ptr<detail::QueueState<T>> state_;
};

template <class T>
class QueueReceiver {
 public:
  QueueReceiver() = default;
  QueueReceiver(QueueReceiver&& other) noexcept = default;
  QueueReceiver& operator=(QueueReceiver&& other) noexcept {
    if (this != &other) {
      release();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  QueueReceiver(const QueueReceiver&) = delete;
  QueueReceiver& operator=(const QueueReceiver&) = delete;
  ~QueueReceiver() { release(); }

  bool valid() const { return state_ != nullptr; }

  // Makes `waker` the one woken on arrivals and on closing; wakes it at once
  // when an item waits or the queue is closed.
  void attach(const WakerPtr& waker) {
    if (!state_) return;
    bool ready = false;
    {
      SyncLock lock(state_->mutex);
      state_->receiver_waker = waker;
      ready = !state_->items.empty() || state_->senders == 0;
    }
    if (ready && waker) waker->wake();
  }

  // The front item, if one waits.
  std::optional<T> try_receive() {
    if (!state_) return std::nullopt;
    std::optional<T> item;
    std::vector<WakerPtr> waiters;
    {
      SyncLock lock(state_->mutex);
      if (state_->items.empty()) return std::nullopt;
      item.emplace(std::move(state_->items.front()));
      state_->items.pop_front();
      if (state_->capacity != 0) waiters.swap(state_->send_waiters);
    }
    for (auto& waiter : waiters) waiter->wake();
    state_->changed.notify_all();
    return item;
  }

  // True when every sender is gone and no item is left.
  bool closed() const {
    if (!state_) return true;
    SyncLock lock(state_->mutex);
    return state_->senders == 0 && state_->items.empty();
  }

  // The next item from an ordinary thread, waiting at most `limit`; none on
  // time-out or once closed.
  std::optional<T> receive_for(std::chrono::milliseconds limit) {
    if (!state_) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    {
      SyncLock lock(state_->mutex);
      while (state_->items.empty() && state_->senders != 0) {
        if (state_->changed.wait_until(state_->mutex, deadline) == std::cv_status::timeout) break;
      }
    }
    return try_receive();
  }

 private:
  template <class U>
  friend std::pair<QueueSender<U>, QueueReceiver<U>> make_queue(std::size_t capacity);
  explicit QueueReceiver(std::shared_ptr<detail::QueueState<T>> state) : state_(std::move(state)) {}
  void release() {
    if (!state_) return;
    std::vector<WakerPtr> waiters;
    std::deque<T> dropped;
    {
      SyncLock lock(state_->mutex);
      state_->receiver_alive = false;
      state_->receiver_waker.reset();
      waiters.swap(state_->send_waiters);
      dropped.swap(state_->items);
    }
    // Items are destroyed outside the lock: an item may hold queue ends of
    // its own (a connection's), whose release takes other locks.
    dropped.clear();
    for (auto& waiter : waiters) waiter->wake();
    state_->changed.notify_all();
    state_.reset();
  }

  std::shared_ptr<detail::QueueState<T>> state_;
};

// A new queue; `capacity` 0 makes it unbounded.
template <class T>
std::pair<QueueSender<T>, QueueReceiver<T>> make_queue(std::size_t capacity) {
  auto state = std::make_shared<detail::QueueState<T>>(capacity);
  return {QueueSender<T>(state), QueueReceiver<T>(std::move(state))};
}

}  // namespace tavrel::core
