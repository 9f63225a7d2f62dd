// The handle on the session's sync engine: its command queue and its status.
// The session holds it; the erase-everywhere request, the push after a device
// removal and the status snapshot reach the engine through it.
//
// Without a shared runtime no engine task runs: the handle's command queue
// is closed, its status stays `disabled`, a push returns false at once and
// an operation handed to it is dropped without being called.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/records/device_registry.h"
#include "foundation/storage/sealed_store.h"
#include "foundation/sync/beacon.h"
#include "foundation/sync/channel/latest_value.h"
#include "foundation/sync/channel/queue.h"
#include "foundation/sync/channel/sync_clock.h"
#include "foundation/sync/device_signing_key.h"
#include "foundation/sync/engine_command.h"
#include "foundation/sync/engine_status.h"
#include "foundation/sync/link_end_observer.h"
#include "foundation/sync/sync_keys.h"
#include "foundation/sync/transport/sync_transport.h"
#include "tavrel_shared/ids/device_id.h"

namespace asio {
class io_context;
}

namespace tavrel::core {

struct DocumentRegistry;

// What the engine is started with.
struct SyncEngineInputs {
  std::vector<std::shared_ptr<const SyncTransport>> transports;
  std::shared_ptr<const DeviceSigningKey> signing_key;
  SyncKeys keys;
  std::shared_ptr<const DocumentRegistry> documents;
  DeviceRegistry devices;
  // Two clones of the session's store: one for the generations, one for the
  // peers' sync states.
  SealedStore generation_store;
  SealedStore peer_store;
  ids::DeviceId device_id;
  // The deadlines' clock; none: the runtime's steady clock.
  std::shared_ptr<const SyncClock> clock;
  // Told of every link's end; none in the application.
  LinkEndObserver link_ended;
};

// The handle the session holds (through std::shared_ptr). Dropping it
// stops the engine task.
// Thread rules: any thread; the status is read under its channel's lock.
class SyncEngine {
 public:
  SyncEngine(const SyncEngine&) = delete;
  SyncEngine& operator=(const SyncEngine&) = delete;
  ~SyncEngine();

  // Whether the command queue accepts commands; false while no engine task
  // runs.
  bool queue_open() const { return !commands_.receiver_gone(); }

  // New watchers of the status and of the beacon to advertise; each sees
  // the current value first.
  LatestWatcher<EngineStatus> watch_status() const { return status_.subscribe(); }
  LatestWatcher<std::optional<PeerBeacon>> watch_beacon() const { return beacon_.subscribe(); }

 private:
  friend std::shared_ptr<SyncEngine> start_sync_engine(asio::io_context* io_context,
                                                       SyncEngineInputs inputs);
  friend EngineStatus sync_status_snapshot(const SyncEngine& engine);
  friend bool send_engine_command(const SyncEngine& engine, EngineCommand command);
  SyncEngine(QueueSender<EngineCommand> commands, LatestWatcher<EngineStatus> status,
             LatestWatcher<std::optional<PeerBeacon>> beacon)
      : commands_(std::move(commands)), status_(std::move(status)), beacon_(std::move(beacon)) {}

  // Its receiving end belongs to the engine task; while none runs it is
  // gone, and every command sent is dropped.
  const QueueSender<EngineCommand> commands_;
  // Only their const members are used, which take the channel's lock.
  const LatestWatcher<EngineStatus> status_;
  const LatestWatcher<std::optional<PeerBeacon>> beacon_;
};

// Starts the engine task over `inputs` on `io_context` (the shared runtime's)
// and gives its handle. Without one (null) no task starts: the handle's
// queue is closed and its status stays disabled. Cannot fail.
std::shared_ptr<SyncEngine> start_sync_engine(asio::io_context* io_context,
                                              SyncEngineInputs inputs);

// Puts `command` on the engine's command queue without waiting; false when
// the queue is closed (the command is dropped).
bool send_engine_command(const SyncEngine& engine, EngineCommand command);

// A copy of the engine's current status, read under the status lock.
EngineStatus sync_status_snapshot(const SyncEngine& engine);

// Asks the engine to push the local changes to the connected peers within
// `limit` and waits for its reply at most `limit` plus 2 seconds: true when
// every connected peer holds every document. False at once when the command
// queue is closed, and when no reply comes in time. Never call it from the
// sync runtime's threads (the engine task answers there).
bool push_to_peers_within(const SyncEngine& engine, std::chrono::nanoseconds limit);

// Hands `op` to the engine, which calls it once on its own task, pushes to
// its peers and replies; waits for that reply at most `limit` plus 2 seconds.
// Gives the engine's reply; {0, {}} when the command queue is closed (`op` is
// dropped without being called); {1, {}} when no reply comes in time. Never
// fails otherwise.
EngineOutcome run_on_peers_within(const SyncEngine& engine, std::unique_ptr<EngineOperation> op,
                                  std::chrono::nanoseconds limit);

}  // namespace tavrel::core
