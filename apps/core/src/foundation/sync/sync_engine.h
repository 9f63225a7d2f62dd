// The handle on the session's sync engine: its command queue and its status.
// The session holds it; the erase-everywhere request, the push after a device
// removal and the status snapshot reach the engine through it.
//
// The engine task itself is not running yet: start_sync_engine keeps the
// engine's inputs and returns a handle whose command queue is closed. Its
// status stays `disabled`, a push returns at once and an operation handed to
// it is dropped without being called.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <vector>

#include "foundation/records/device_registry.h"
#include "foundation/storage/sealed_store.h"
#include "foundation/sync/channel/queue.h"
#include "foundation/sync/device_signing_key.h"
#include "foundation/sync/engine_command.h"
#include "foundation/sync/sync_keys.h"
#include "foundation/sync/transport/sync_transport.h"
#include "ids/device_id.h"

namespace tavrel::core {

struct CoreState;
struct DocumentRegistry;

// The engine's phase. FROZEN numbers: they are the bridge's indices.
enum class SyncPhase : std::uint32_t {
  disabled = 0,
  keyRenewed = 2,
  removed = 3,
  searching = 4,
  connected = 5,
  incompatible = 7,
};

// The engine's current state, as its status channel holds it. Plain value.
struct EngineStatus {
  std::vector<ids::DeviceId> connected_peers;
  std::optional<std::chrono::system_clock::time_point> last_sync;
  bool syncing = false;
  SyncPhase phase = SyncPhase::disabled;

  friend bool operator==(const EngineStatus&, const EngineStatus&) = default;
};

// An operation the engine runs once on its own task; `call` consumes it and
// gives whether it succeeded.
class EngineOperation {
 public:
  virtual ~EngineOperation() = default;
  virtual bool call() && = 0;
};

// The engine's reply to an operation. `outcome`: 2 applied and the erase
// confirmed; 0 the devices are away or the command queue is closed; 1 the
// erase is unconfirmed or no reply came in time.
struct EngineOutcome {
  // The outcome numbers (frozen: they are the engine's reply).
  static constexpr std::uint8_t kDevicesAway = 0;
  static constexpr std::uint8_t kUnconfirmed = 1;
  static constexpr std::uint8_t kConfirmed = 2;

  std::uint8_t outcome = kDevicesAway;
  std::vector<ids::DeviceId> devices;
};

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
};

// The handle the session holds (through std::shared_ptr).
// Thread rules: any thread; the status is read under its own lock.
class SyncEngine {
 public:
  SyncEngine(const SyncEngine&) = delete;
  SyncEngine& operator=(const SyncEngine&) = delete;

  // Whether the command queue accepts commands; false while no engine task
  // runs.
  bool queue_open() const { return false; }

 private:
  friend std::shared_ptr<SyncEngine> start_sync_engine(CoreState& state, SyncEngineInputs inputs);
  friend EngineStatus sync_status_snapshot(const SyncEngine& engine);
  friend bool send_engine_command(const SyncEngine& engine, EngineCommand command);
  SyncEngine(SyncEngineInputs inputs, QueueSender<EngineCommand> commands)
      : inputs_(std::move(inputs)), commands_(std::move(commands)) {}

  SyncEngineInputs inputs_;
  // Its receiving end belongs to the engine task; while none runs it is
  // gone, and every command sent is dropped.
  const QueueSender<EngineCommand> commands_;
  mutable std::shared_mutex status_lock_;
  EngineStatus status_;
};

// Makes the engine's handle over `inputs` for the session being opened on
// `state` (whose shared runtime will run the engine task). Cannot fail.
std::shared_ptr<SyncEngine> start_sync_engine(CoreState& state, SyncEngineInputs inputs);

// Puts `command` on the engine's command queue without waiting; false when
// the queue is closed (the command is dropped).
bool send_engine_command(const SyncEngine& engine, EngineCommand command);

// A copy of the engine's current status, read under the status lock.
EngineStatus sync_status_snapshot(const SyncEngine& engine);

// Asks the engine to push the local changes to the connected peers within
// `limit` and waits for its reply at most `limit` plus 2 seconds. Returns at
// once when the command queue is closed.
void push_to_peers_within(const SyncEngine& engine, std::chrono::nanoseconds limit);

// Hands `op` to the engine, which calls it once on its own task, pushes to
// its peers and replies; waits for that reply at most `limit` plus 2 seconds.
// Gives the engine's reply; {0, {}} when the command queue is closed (`op` is
// dropped without being called); {1, {}} when no reply comes in time. Never
// fails otherwise.
EngineOutcome run_on_peers_within(const SyncEngine& engine, std::unique_ptr<EngineOperation> op,
                                  std::chrono::nanoseconds limit);

}  // namespace tavrel::core
