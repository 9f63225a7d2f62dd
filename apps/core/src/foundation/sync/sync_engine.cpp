/*
 * Connects callers on other threads to the engine task through channels: a command queue going in,
 * and two latest-value channels coming out for status and beacon. start_sync_engine makes all
 * three, keeps the callers' ends in the handle and moves the other ends into the task. The two
 * blocking requests send a one-shot sender inside their command and wait on its receiver slightly
 * longer than the limit the engine was given, so a reply made right at the limit can still arrive.
 */
#include "foundation/sync/sync_engine.h"

#include <asio/io_context.hpp>
#include <utility>

#include "foundation/sync/engine/engine_task.h"

namespace tavrel::core {
namespace {

// The longest wait for a reply; a longer limit waits this long (an instant
// that far ahead cannot be represented).
constexpr std::chrono::nanoseconds kLongestReplyWait = std::chrono::hours(24 * 365 * 100);
constexpr std::chrono::seconds kReplyMargin{2};

std::chrono::nanoseconds reply_wait(std::chrono::nanoseconds limit) {
  // Compared before adding, so the sum cannot overflow: a limit of 5 s waits 7 s, while
  // nanoseconds::max() waits the cap.
  if (limit > kLongestReplyWait - kReplyMargin) return kLongestReplyWait;
  return limit + kReplyMargin;
}

}  // namespace

SyncEngine::~SyncEngine() {
  QueueSender<EngineCommand> sender = commands_;
  // The result is ignored: when the queue is already closed, there is no task left to stop.
  sender.push(StopCommand{});
}

std::shared_ptr<SyncEngine> start_sync_engine(asio::io_context* io_context,
                                              SyncEngineInputs inputs) {
  auto commands = make_queue<EngineCommand>(0);
  auto status = make_latest_value<EngineStatus>(EngineStatus{});
  auto beacon = make_latest_value<std::optional<PeerBeacon>>(std::nullopt);
  auto engine = std::shared_ptr<SyncEngine>(new SyncEngine(
      std::move(commands.first), std::move(status.second), std::move(beacon.second)));
  if (io_context == nullptr) return engine;  // the receiving end goes: the queue is closed
  std::shared_ptr<const SyncClock> clock =
      inputs.clock ? inputs.clock : steady_sync_clock(*io_context);
  start_engine_task(*io_context, std::move(inputs), std::move(clock),
                    EngineTaskChannels{std::move(commands.second), std::move(status.first),
                                       std::move(beacon.first)});
  return engine;
}

bool send_engine_command(const SyncEngine& engine, EngineCommand command) {
  // A sender of its own, so that callers on several threads never share one.
  QueueSender<EngineCommand> sender = engine.commands_;
  return sender.push(std::move(command));
}

EngineStatus sync_status_snapshot(const SyncEngine& engine) { return engine.status_.peek(); }

bool push_to_peers_within(const SyncEngine& engine, std::chrono::nanoseconds limit) {
  auto slot = make_one_shot<bool>();
  if (!send_engine_command(engine, PushWaitCommand{std::move(slot.first), limit})) return false;
  // A missing reply reads as false, so callers cannot tell it from a push the engine reported as
  // incomplete.
  return slot.second.wait_for(reply_wait(limit)).value_or(false);
}

EngineOutcome run_on_peers_within(const SyncEngine& engine, std::unique_ptr<EngineOperation> op,
                                  std::chrono::nanoseconds limit) {
  auto slot = make_one_shot<EngineOutcome>();
  if (!send_engine_command(engine,
                           RunOnPeersCommand{std::move(slot.first), limit, std::move(op)})) {
    return EngineOutcome{EngineOutcome::kDevicesAway, {}};
  }
  auto reply = slot.second.wait_for(reply_wait(limit));
  // Unlike the closed-queue case above, `op` was queued here and may have run or may still run.
  if (!reply) return EngineOutcome{EngineOutcome::kUnconfirmed, {}};
  return std::move(*reply);
}

}  // namespace tavrel::core
