// The tasks behind the status and beacon streams: each follows one watcher
// of the engine's latest-value channels and posts the current value at
// once, then the value current after each change (a value replaced before
// the task reads it is skipped). Each ends when a post fails (the user
// interface closed the stream) or the engine task ended, which closes its
// channels; its sink is released then, which ends the stream.
#pragma once

#include <optional>

#include "foundation/sync/beacon.h"
#include "foundation/sync/channel/latest_value.h"
#include "foundation/sync/engine_status.h"
#include "foundation/sync/streams/stream_sink.h"

namespace asio {
class io_context;
}

namespace tavrel::core {

// Each starts its task on a strand of `io_context` and returns at once.
void start_status_stream_task(asio::io_context& io_context, LatestWatcher<EngineStatus> status,
                              StreamSinkPtr<EngineStatus> sink);
void start_beacon_stream_task(asio::io_context& io_context,
                              LatestWatcher<std::optional<PeerBeacon>> beacon,
                              StreamSinkPtr<std::optional<PeerBeacon>> sink);

}  // namespace tavrel::core
