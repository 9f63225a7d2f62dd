/*
 * Answers operations that are not run here with a failure. The asynchronous path raises the
 * failure and posts it from its own catch block, while the synchronous path raises it inside
 * guard_sync, which makes the reply.
 */
#include "bridge/unserved.h"

#include <cxxabi.h>

#include <optional>

#include "bridge/bridge_failure.h"
#include "bridge/call_guard.h"
#include "bridge/event_sink.h"
#include "bridge/owned_request.h"

namespace tavrel::core::bridge {
namespace {

// Releasing the sink at once posts its end of stream.
void end_sink_if_named(const OwnedRequest& request) {
  try {
    RequestReader reader = request.reader();
    EventSink sink = decode_event_sink(reader);
  } catch (const BridgeFailure&) {
    // No port named: nothing to end.
  }
}

}  // namespace

void reply_not_served(std::int64_t port, std::int32_t id, bool stream, std::uint8_t* data,
                      std::int32_t allocation_length, std::int32_t data_length) {
  try {
    OwnedRequest request(data, allocation_length, data_length);
    if (stream) end_sink_if_named(request);
    request.release();
    raise_not_served(id);
  } catch (abi::__forced_unwind&) {
    // A forced unwind is the thread being ended, not an error. It must be rethrown, because the
    // runtime aborts the process when a catch block swallows it.
    throw;
  } catch (...) {
    try {
      post_current_failure(port);
    } catch (abi::__forced_unwind&) {
      throw;
    } catch (...) {
    }
  }
}

ReplyBuffer sync_not_served(std::int32_t id, std::uint8_t* data, std::int32_t allocation_length,
                            std::int32_t data_length) {
  return guard_sync(data, allocation_length, data_length, [id](RequestReader&) {
    raise_not_served(id);
    // Gives the lambda its return type, a callable that yields a reply buffer.
    return [] { return ReplyBuffer(); };
  });
}

}  // namespace tavrel::core::bridge
