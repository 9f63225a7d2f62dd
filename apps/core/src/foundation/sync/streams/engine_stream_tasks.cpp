#include "foundation/sync/streams/engine_stream_tasks.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <memory>
#include <utility>

#include "bridge/sync_records.h"
#include "foundation/sync/channel/task_waker.h"

namespace tavrel::core {
namespace {

// `post` gives true when the post failed.
template <class T, class Post>
asio::awaitable<void> follow_latest(LatestWatcher<T> watcher, bridge::EventSink sink,
                                    TaskWakerPtr waker, Post post) {
  watcher.attach(waker);
  if (post(sink.port(), watcher.current())) co_return;
  for (;;) {
    if (std::optional<T> value = watcher.changed()) {
      if (post(sink.port(), *value)) co_return;
      // Lets the runtime's other tasks run between items.
      co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
      continue;
    }
    if (watcher.closed()) co_return;
    co_await waker->wait();
  }
}

template <class T, class Post>
void start_follower(asio::io_context& io_context, LatestWatcher<T> watcher, bridge::EventSink sink,
                    Post post) {
  auto strand = asio::make_strand(io_context);
  auto waker = std::make_shared<TaskWaker>(strand);
  asio::co_spawn(strand, follow_latest(std::move(watcher), std::move(sink), std::move(waker), post),
                 asio::detached);
}

}  // namespace

void start_status_stream_task(asio::io_context& io_context, LatestWatcher<EngineStatus> status,
                              bridge::EventSink sink) {
  start_follower(io_context, std::move(status), std::move(sink),
                 [](std::int64_t port, const EngineStatus& value) {
                   return bridge::post_sync_status(port, value);
                 });
}

void start_beacon_stream_task(asio::io_context& io_context,
                              LatestWatcher<std::optional<PeerBeacon>> beacon,
                              bridge::EventSink sink) {
  start_follower(io_context, std::move(beacon), std::move(sink),
                 [](std::int64_t port, const std::optional<PeerBeacon>& value) {
                   return bridge::post_sync_beacon(port, value);
                 });
}

}  // namespace tavrel::core
