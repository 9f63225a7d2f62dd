// Waiting for the next change on the sync runtime: the receiver wakes its
// task's Waker when an item arrives or the channel closes, and the task is
// suspended meanwhile, so no runtime thread is held by a quiet channel.
//
// Thread rules: only from the coroutine that owns `waker`.
#pragma once

#include <asio/awaitable.hpp>
#include <optional>

#include "foundation/documents/change_channel.h"
#include "foundation/sync/channel/task_waker.h"

namespace tavrel::core {

// The next receipt of `receiver`, waiting on `waker` (attached first); none
// once the channel is closed and everything sent was read.
asio::awaitable<std::optional<ChangeReceipt>> receive_change_waiting(ChangeReceiver& receiver,
                                                                     TaskWakerPtr waker);

}  // namespace tavrel::core
