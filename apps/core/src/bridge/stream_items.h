// The items of the remote-change stream: the message action 0 followed by
// the name of a document changed by sync.
#pragma once

#include <string_view>

#include "bridge/reply_buffer.h"

namespace tavrel::core::bridge {

// The item for `name` (or the stream's "anything changed" item). Any thread;
// throws std::bad_alloc.
ReplyBuffer encode_remote_change_item(std::string_view name);

}  // namespace tavrel::core::bridge
