// The task behind the remote-change stream: it follows a subscription to a
// session's change channel and posts on the stream's sink the name of each
// document that changes merged from a peer have changed, and "*" whenever
// it fell behind and lost names. It holds only its subscription and its
// sink, never the session, so locking the vault (which releases every
// sender of the channel) ends it; so does the first post the user
// interface refuses. Its sink is released when it ends, which ends the
// stream.
#pragma once

#include <asio/awaitable.hpp>
#include <string>
#include <string_view>

#include "foundation/documents/change_channel.h"
#include "foundation/sync/channel/task_waker.h"
#include "foundation/sync/streams/stream_sink.h"

namespace asio {
class io_context;
}

namespace tavrel::core {

// The item that stands for "anything may have changed", sent when a stream
// fell behind and lost names.
inline constexpr std::string_view kAnythingChangedItem = "*";

// Runs until the channel closes or a post fails. `waker` belongs to this
// task alone.
asio::awaitable<void> remote_changes_task(ChangeReceiver subscription,
                                          StreamSinkPtr<std::string> sink, TaskWakerPtr waker);

// Starts remote_changes_task on a strand of `io_context` and returns at
// once.
void start_remote_changes_task(asio::io_context& io_context, ChangeReceiver subscription,
                               StreamSinkPtr<std::string> sink);

}  // namespace tavrel::core
