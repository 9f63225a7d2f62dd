#pragma once

#include <cstdint>

#include "bridge/reply_buffer.h"

namespace tavrel::core::bridge {

// The reply of an operation of the interface that this build does not run:
// a failure ("operation N is not served by this build") on `port`, with the
// request freed unread. For a stream, the sink text alone is read, and when
// it names a port that sink gets its end of stream once, so a listener
// never waits for items that cannot come.
void reply_not_served(std::int64_t port, std::int32_t id, bool stream, std::uint8_t* data,
                      std::int32_t allocation_length, std::int32_t data_length);

// The same for a synchronous operation: the failure reply is returned.
ReplyBuffer sync_not_served(std::int32_t id, std::uint8_t* data, std::int32_t allocation_length,
                            std::int32_t data_length);

}  // namespace tavrel::core::bridge
