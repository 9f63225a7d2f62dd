// The sync engine task: one long-running coroutine on the sync runtime per
// unlocked session. It evaluates the gate, starts the transports and the
// beacon, and while running waits at once on its commands, the transports'
// and links' events, the documents' change announcements and its timer,
// calling one engine step per event. It publishes the status after every
// step. It ends when its command queue closes or says stop, or when the
// documents are closed; its status and beacon channels close with it.
#pragma once

#include <memory>
#include <optional>

#include "foundation/sync/beacon.h"
#include "foundation/sync/channel/latest_value.h"
#include "foundation/sync/channel/queue.h"
#include "foundation/sync/channel/sync_clock.h"
#include "foundation/sync/engine_command.h"
#include "foundation/sync/engine_status.h"

namespace asio {
class io_context;
}

namespace tavrel::core {

struct SyncEngineInputs;

// Capacity of the engine's transport-event queue.
inline constexpr std::size_t kTransportEventQueueCapacity = 64;
// The pause before the transports are tried again when none started.
inline constexpr std::chrono::seconds kTransportRetryDelay{30};

struct EngineTaskChannels {
  QueueReceiver<EngineCommand> commands;
  LatestSender<EngineStatus> status;
  LatestSender<std::optional<PeerBeacon>> beacon;
};

// Starts the engine task on a strand of `io_context` (which must outlive
// it) and returns at once. `clock` gives its deadlines.
void start_engine_task(asio::io_context& io_context, SyncEngineInputs inputs,
                       std::shared_ptr<const SyncClock> clock, EngineTaskChannels channels);

}  // namespace tavrel::core
