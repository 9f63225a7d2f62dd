// A latest-value channel: one sender keeps one current value; watchers read
// it and are woken when it changes. Old values are not queued, so a watcher
// that reads late sees only the latest. The channel closes when the sender
// goes; watchers still read the last value.
//
//   auto [sender, watcher] = make_latest_value<Status>(Status{});
//
// Thread rules: each end from any thread, one thread at a time per end
// object; the value is copied under the channel's lock, never held while a
// Waker runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/sync/channel/sync_mutex.h"
#include "foundation/sync/channel/waker.h"

namespace tavrel::core {

template <class T>
class LatestSender;
template <class T>
class LatestWatcher;

namespace detail {

template <class T>
struct LatestState {
  explicit LatestState(T initial) : value(std::move(initial)) {}
  SyncMutex mutex;
  T value TAVREL_GUARDED_BY(mutex);
  std::uint64_t version TAVREL_GUARDED_BY(mutex) = 1;
  bool sender_alive TAVREL_GUARDED_BY(mutex) = true;
  std::uint64_t next_watcher TAVREL_GUARDED_BY(mutex) = 0;
  std::vector<std::pair<std::uint64_t, WakerPtr>> wakers TAVREL_GUARDED_BY(mutex);

  // Wakes every attached watcher, outside the lock.
  void wake_all() {
    std::vector<WakerPtr> targets;
    {
      SyncLock lock(mutex);
      for (const auto& entry : wakers) targets.push_back(entry.second);
    }
    for (const WakerPtr& target : targets) target->wake();
  }
};

}  // namespace detail

template <class T>
class LatestWatcher {
 public:
  LatestWatcher() = default;
  LatestWatcher(LatestWatcher&& other) noexcept
      : state_(std::move(other.state_)), id_(other.id_), seen_(other.seen_) {}
  LatestWatcher& operator=(LatestWatcher&& other) noexcept {
    if (this != &other) {
      detach();
      state_ = std::move(other.state_);
      id_ = other.id_;
      seen_ = other.seen_;
    }
    return *this;
  }
  LatestWatcher(const LatestWatcher&) = delete;
  LatestWatcher& operator=(const LatestWatcher&) = delete;
  ~LatestWatcher() { detach(); }

  // Another watcher of the same channel that has seen nothing yet.
  LatestWatcher subscribe() const { return LatestWatcher(state_); }

  // A copy of the current value, marked seen.
  T current() {
    SyncLock lock(state_->mutex);
    seen_ = state_->version;
    return state_->value;
  }
  // A copy of the current value, leaving it unseen.
  T peek() const {
    SyncLock lock(state_->mutex);
    return state_->value;
  }
  // The current value when it changed since last seen (marked seen now).
  std::optional<T> changed() {
    SyncLock lock(state_->mutex);
    if (state_->version == seen_) return std::nullopt;
    seen_ = state_->version;
    return state_->value;
  }
  // True once the sender is gone and the last value was seen.
  bool closed() const {
    SyncLock lock(state_->mutex);
    return !state_->sender_alive && state_->version == seen_;
  }
  // `waker` is woken on every change and when the sender goes; at once when
  // a change is unseen or the sender is gone already.
  void attach(const WakerPtr& waker) {
    bool ready = false;
    {
      SyncLock lock(state_->mutex);
      bool found = false;
      for (auto& entry : state_->wakers) {
        if (entry.first == id_) {
          entry.second = waker;
          found = true;
        }
      }
      if (!found) state_->wakers.emplace_back(id_, waker);
      ready = state_->version != seen_ || !state_->sender_alive;
    }
    if (ready) waker->wake();
  }

 private:
  template <class U>
  friend class LatestSender;
  explicit LatestWatcher(std::shared_ptr<detail::LatestState<T>> state) : state_(std::move(state)) {
    SyncLock lock(state_->mutex);
    id_ = ++state_->next_watcher;
  }
  void detach() {
    if (!state_) return;
    {
      SyncLock lock(state_->mutex);
      std::erase_if(state_->wakers, [this](const auto& entry) { return entry.first == id_; });
    }
    state_.reset();
  }

  std::shared_ptr<detail::LatestState<T>> state_;
  std::uint64_t id_ = 0;
  std::uint64_t seen_ = 0;
};

template <class T>
class LatestSender {
 public:
  LatestSender() = default;
  LatestSender(LatestSender&&) noexcept = default;
  LatestSender& operator=(LatestSender&& other) noexcept {
    if (this != &other) {
      close();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  LatestSender(const LatestSender&) = delete;
  LatestSender& operator=(const LatestSender&) = delete;
  ~LatestSender() { close(); }

  // Replaces the value and wakes the watchers only when `value` differs;
  // gives whether it did.
  bool publish_if_changed(T value) {
    {
      SyncLock lock(state_->mutex);
      if (state_->value == value) return false;
      state_->value = std::move(value);
      ++state_->version;
    }
    state_->wake_all();
    return true;
  }
  // Replaces the value and wakes the watchers even when it is the same;
  // gives the previous value.
  T publish(T value) {
    T previous = [&] {
      SyncLock lock(state_->mutex);
      T old = std::exchange(state_->value, std::move(value));
      ++state_->version;
      return old;
    }();
    state_->wake_all();
    return previous;
  }
  T current() const {
    SyncLock lock(state_->mutex);
    return state_->value;
  }
  LatestWatcher<T> subscribe() const { return LatestWatcher<T>(state_); }

 private:
  template <class U>
  friend std::pair<LatestSender<U>, LatestWatcher<U>> make_latest_value(U initial);
  explicit LatestSender(std::shared_ptr<detail::LatestState<T>> state) : state_(std::move(state)) {}
  void close() {
    if (!state_) return;
    {
      SyncLock lock(state_->mutex);
      state_->sender_alive = false;
    }
    state_->wake_all();
    state_.reset();
  }

  std::shared_ptr<detail::LatestState<T>> state_;
};

template <class T>
std::pair<LatestSender<T>, LatestWatcher<T>> make_latest_value(T initial) {
  auto state = std::make_shared<detail::LatestState<T>>(std::move(initial));
  LatestSender<T> sender(state);
  LatestWatcher<T> watcher = sender.subscribe();
  return {std::move(sender), std::move(watcher)};
}

}  // namespace tavrel::core
