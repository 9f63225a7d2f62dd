// The Waker of a coroutine on the sync runtime, and the waiting forms of the
// queue operations built on it.
//
// Thread rules: wake() from any thread; wait() and the helpers only from
// the coroutine that owns the TaskWaker.
#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "foundation/sync/channel/queue.h"
#include "foundation/sync/channel/waker.h"

namespace tavrel::core {

class TaskWaker final : public Waker {
 public:
  explicit TaskWaker(const asio::any_io_executor& executor) : signal_(executor, 1) {}

  void wake() override { signal_.try_send(asio::error_code{}, true); }

  // Suspends the owner until the next wake (at once when one is pending).
  asio::awaitable<void> wait();

 private:
  asio::experimental::concurrent_channel<void(asio::error_code, bool)> signal_;
};

using TaskWakerPtr = std::shared_ptr<TaskWaker>;

// Sends `value`, waiting on `waker` while the queue is full. False when the
// receiver is gone (the value is dropped).
template <class T>
asio::awaitable<bool> send_waiting(QueueSender<T>& sender, T value, TaskWakerPtr waker) {
  for (;;) {
    const SendStatus status = sender.try_send(value, waker);
    if (status == SendStatus::kSent) co_return true;
    if (status == SendStatus::kClosed) co_return false;
    co_await waker->wait();
  }
}

// The next item, waiting on `waker` (attached first); none once closed.
template <class T>
asio::awaitable<std::optional<T>> receive_waiting(QueueReceiver<T>& receiver, TaskWakerPtr waker) {
  receiver.attach(waker);
  for (;;) {
    if (auto item = receiver.try_receive()) co_return item;
    if (receiver.closed()) co_return std::nullopt;
    co_await waker->wait();
  }
}

}  // namespace tavrel::core
