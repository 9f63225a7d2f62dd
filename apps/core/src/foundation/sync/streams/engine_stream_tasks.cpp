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

#include "bridge/sync_records.h"
#include "foundation/sync/channel/task_waker.h"
#include "foundation/sync/streams/stream_item_post.h"

namespace tavrel::core {
namespace {

// `encode` makes the stream item of a value.
template <class T, class Encode>
asio::awaitable<void> follow_latest(LatestWatcher<T> watcher, bridge::EventSink sink,
                                    TaskWakerPtr waker, Encode encode) {
  watcher.attach(waker);
  std::optional<T> value = watcher.current();
  for (;;) {
    if (value) {
      std::optional<bridge::ReplyBuffer> item;
      try {
        item = encode(*value);
      } catch (const std::bad_alloc&) {
        // Without memory for the item the stream cannot go on.
        co_return;
      }
      const bool refused = co_await post_item_from_handler(sink, std::move(*item), waker);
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

template <class T, class Encode>
void start_follower(asio::io_context& io_context, LatestWatcher<T> watcher, bridge::EventSink sink,
                    Encode encode) {
  auto strand = asio::make_strand(io_context);
  auto waker = std::make_shared<TaskWaker>(strand);
  sink.end_on(strand);
  asio::co_spawn(strand,
                 follow_latest(std::move(watcher), std::move(sink), std::move(waker), encode),
                 asio::detached);
}

}  // namespace

void start_status_stream_task(asio::io_context& io_context, LatestWatcher<EngineStatus> status,
                              bridge::EventSink sink) {
  start_follower(io_context, std::move(status), std::move(sink),
                 [](const EngineStatus& value) { return bridge::encode_sync_status_item(value); });
}

void start_beacon_stream_task(asio::io_context& io_context,
                              LatestWatcher<std::optional<PeerBeacon>> beacon,
                              bridge::EventSink sink) {
  start_follower(io_context, std::move(beacon), std::move(sink),
                 [](const std::optional<PeerBeacon>& value) {
                   return bridge::encode_sync_beacon_item(value);
                 });
}

}  // namespace tavrel::core
