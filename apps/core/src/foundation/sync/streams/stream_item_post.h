// How the stream tasks hand an item to the host. The host's post function may
// end the thread it runs on (pthread_exit), whose forced unwind a coroutine
// body cannot pass: the compiler's frame around the body catches it, and the
// C library then aborts. So a task never calls the post function itself; it
// asks a plain handler on its own strand to post, and waits for the answer.
#pragma once

#include <asio/awaitable.hpp>
#include <functional>
#include <utility>

#include "foundation/sync/channel/task_waker.h"
#include "foundation/sync/streams/stream_sink.h"

namespace tavrel::core {

// One post to make: gives true when it was refused.
using ItemPost = std::function<bool()>;

// The post of `item` on `sink`. Throws std::bad_alloc.
template <class Item>
ItemPost item_post(const StreamSinkPtr<Item>& sink, Item item) {
  return [sink, item = std::move(item)] { return sink->post(item); };
}

// Makes `post` from a plain handler on the calling coroutine's executor (the
// task's strand, which the items and the end of the stream share, so they
// reach the port in order). Gives true when the post was refused: the stream
// is closed and the task ends. When the host ends the thread during the
// post, the task is answered "refused" and ends.
// The task waits on `waker`, its own, which the handler wakes; other wakes
// meanwhile are absorbed, so the task must look at its sources again after.
asio::awaitable<bool> post_item_from_handler(ItemPost post, TaskWakerPtr waker);

}  // namespace tavrel::core
