/*
 * Runs one coroutine per stream that posts a watched value to a sink, first the current one and
 * then the changes it picks up, until the sink refuses an item, the watcher closes or memory for
 * an item runs out. Both streams use the same template, and each follower gets its own strand and
 * waker.
 */
#include "foundation/sync/streams/engine_stream_tasks.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <memory>
#include <new>
#include <utility>

#include "foundation/sync/channel/task_waker.h"
#include "foundation/sync/streams/stream_item_post.h"

namespace tavrel::core {
namespace {

// Takes its arguments by value, as the coroutine outlives start_follower and references to that
// function's locals would dangle.
template <class T>
asio::awaitable<void> follow_latest(LatestWatcher<T> watcher, StreamSinkPtr<T> sink,
                                    TaskWakerPtr waker) {
  // Attached before the first read, so that a change made in between can still wake the task.
  watcher.attach(waker);
  std::optional<T> value = watcher.current();
  for (;;) {
    // In the beacon stream T is itself an optional: this tests the outer one, so an absent beacon
    // is posted as an item too.
    if (value) {
      std::optional<ItemPost> post;
      try {
        post = item_post(sink, std::move(*value));
      } catch (const std::bad_alloc&) {
        // Without memory for the item the stream cannot go on.
        co_return;
      }
      const bool refused = co_await post_item_from_handler(std::move(*post), waker);
      if (refused) co_return;
      // Lets the runtime's other tasks run between items.
      co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
    }
    value = watcher.changed();
    if (value) continue;
    if (watcher.closed()) co_return;
    co_await waker->wait();
  }
}

template <class T>
void start_follower(asio::io_context& io_context, LatestWatcher<T> watcher, StreamSinkPtr<T> sink) {
  auto strand = asio::make_strand(io_context);
  auto waker = std::make_shared<TaskWaker>(strand);
  // Has to come before the sink is moved into the coroutine below.
  sink->end_on(strand);
  asio::co_spawn(strand, follow_latest(std::move(watcher), std::move(sink), std::move(waker)),
                 asio::detached);
}

}  // namespace

void start_status_stream_task(asio::io_context& io_context, LatestWatcher<EngineStatus> status,
                              StreamSinkPtr<EngineStatus> sink) {
  start_follower(io_context, std::move(status), std::move(sink));
}

void start_beacon_stream_task(asio::io_context& io_context,
                              LatestWatcher<std::optional<PeerBeacon>> beacon,
                              StreamSinkPtr<std::optional<PeerBeacon>> sink) {
  start_follower(io_context, std::move(beacon), std::move(sink));
}

}  // namespace tavrel::core
