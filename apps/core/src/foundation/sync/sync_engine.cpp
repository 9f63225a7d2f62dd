#include "foundation/sync/sync_engine.h"

#include <mutex>
#include <utility>

namespace tavrel::core {

std::shared_ptr<SyncEngine> start_sync_engine(CoreState& state, SyncEngineInputs inputs) {
  // The engine task would be spawned on state's shared runtime here; until it
  // exists the handle keeps the inputs and its command queue stays closed.
  (void)state;
  auto [commands, receiver] = make_queue<EngineCommand>(0);
  return std::shared_ptr<SyncEngine>(new SyncEngine(std::move(inputs), std::move(commands)));
}

bool send_engine_command(const SyncEngine& engine, EngineCommand command) {
  // A sender of its own, so that callers on several threads never share one.
  QueueSender<EngineCommand> sender = engine.commands_;
  return sender.push(std::move(command));
}

EngineStatus sync_status_snapshot(const SyncEngine& engine) {
  std::shared_lock<std::shared_mutex> reading(engine.status_lock_);
  return engine.status_;
}

void push_to_peers_within(const SyncEngine& engine, std::chrono::nanoseconds limit) {
  (void)limit;
  if (!engine.queue_open()) return;
}

EngineOutcome run_on_peers_within(const SyncEngine& engine, std::unique_ptr<EngineOperation> op,
                                  std::chrono::nanoseconds limit) {
  (void)limit;
  if (!engine.queue_open()) {
    op.reset();
    return EngineOutcome{EngineOutcome::kDevicesAway, {}};
  }
  return EngineOutcome{EngineOutcome::kUnconfirmed, {}};
}

}  // namespace tavrel::core
