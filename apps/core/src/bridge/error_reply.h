#pragma once

#include "bridge/reply_buffer.h"
#include "foundation/errors/core_error.h"

namespace tavrel::core::bridge {

// Action 1 and `error`: the reply of an operation that failed in an
// expected way.
ReplyBuffer encode_error_reply(const CoreError& error);

}  // namespace tavrel::core::bridge
