// Hands replies and stream items to the user-interface runtime: each is
// posted as an external byte array whose finalizer is the exported
// free_reply_buffer (defined in posting.cpp: it zeroes and frees the bytes and
// their owner record), through the one process-wide post function the runtime
// stored.
#pragma once

#include <cstdint>

#include "bridge/reply_buffer.h"
#include "orvane_core.h"

namespace tavrel::core::bridge {

// Replaces the post function (null: none stored). Any thread.
void store_post_function(OrvanePostFunction post);

// Tells the posting that the host just called the core (an entry point), so
// it is still there: posts held since the host ended a thread inside its
// post function go on (see posting.cpp). Any thread; cheap when nothing is
// held.
void host_called();

// Posts `reply` to `port`. When no post function is stored or it refuses
// the message, the reply is finalized here and one warning line (never the
// reply's bytes) goes to standard output. Any thread.
void post_message(std::int64_t port, ReplyBuffer reply);

// The same without the warning; true when the post failed (a stream ends
// then).
bool post_stream_item(std::int64_t port, ReplyBuffer reply);

// Counts one user-interface instance; the returned callback takes it back,
// and when the count reaches zero every later post is finalized at once and
// reported delivered, and what the open session's documents hold beyond the
// store (changes it refused) is written once more: the process is ending.
OrvaneShutdownCallback new_shutdown_registration();

}  // namespace tavrel::core::bridge
