/*
 * Runs the sync engine as a single coroutine on its own strand, in rounds that repeat until a
 * stop. A round evaluates the gate, starts the transports and enters a loop that polls commands,
 * transport events, link events, document changes and the timer, handing one event at a time to
 * the step functions. Commands, queues and alarms share one waker, so the coroutine sleeps in one
 * place whatever it is waiting for. EngineState is built anew for each round, while the host
 * object through which the steps reach stores, links and documents lives across rounds.
 */
#include "foundation/sync/engine/engine_task.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/strand.hpp>
#include <utility>
#include <variant>

#include "foundation/sync/channel/fair_select.h"
#include "foundation/sync/channel/task_waker.h"
#include "foundation/sync/document_sync.h"
#include "foundation/sync/engine/engine_gate.h"
#include "foundation/sync/engine/engine_steps.h"
#include "foundation/sync/link/link_keys.h"
#include "foundation/sync/link/peer_link.h"
#include "foundation/sync/sync_engine.h"
#include "foundation/sync/sync_settings.h"

namespace tavrel::core {
namespace {

// The engine's reach outside its state while it runs.
class SessionEngineHost final : public EngineHost {
 public:
  SessionEngineHost(const SyncEngineInputs& inputs, std::shared_ptr<const SyncClock> clock,
                    asio::io_context& io_context, std::shared_ptr<const LinkKeys> link_keys)
      : inputs_(inputs),
        clock_(std::move(clock)),
        io_context_(io_context),
        link_keys_(std::move(link_keys)) {}

  // Set when the engine enters the running state, cleared when it leaves.
  std::optional<DocumentSync> documents;
  // None while no started transport has reported a port, so readers have to cope with its absence
  // even in the running state.
  std::optional<PeerBeacon> beacon;
  QueueSender<LinkEvent> link_events;

  Instant now() const override { return clock_->now(); }
  // Wall clock time comes from the system and not from clock_, so moving the injected clock
  // doesn't move it. Deadlines must be computed from now().
  std::chrono::system_clock::time_point utc_now() const override {
    return std::chrono::system_clock::now();
  }
  const ids::DeviceId& own_id() const override { return inputs_.device_id; }
  std::vector<ids::DeviceId> removed_ids() override { return removed_device_ids(inputs_.devices); }
  // A failed listing comes back as an empty list, so a caller can't tell it from having no
  // devices.
  std::vector<DeviceRecord> device_records() override {
    auto records = list_device_records(inputs_.devices);
    if (!records) return {};
    return std::move(*records);
  }
  void store_removed_marker() override {
    (void)core::store_removed_marker(inputs_.generation_store);
  }
  bool write_synced_time(const ids::DeviceId& peer,
                         std::chrono::system_clock::time_point time) override {
    return save_last_synced_at(inputs_.generation_store, peer, time).has_value();
  }
  // This and the other calls through `documents` dereference it unchecked. They are valid only
  // between the emplace and the reset in run_once, so nothing reached from wait_gated may use
  // them.
  std::vector<std::string> open_documents() override { return documents->document_names(); }
  std::vector<LinkSend> first_messages(const ids::DeviceId& peer) override {
    return documents->start_peer_sync(peer);
  }
  std::vector<LinkSend> messages_for(const ids::DeviceId& peer,
                                     const std::vector<std::string>& names) override {
    return documents->document_messages_for_peer(peer, names);
  }
  std::optional<LinkSend> receive(const ids::DeviceId& peer, LinkDocumentMessage message) override {
    return documents->receive_peer_document_message(peer, std::move(message));
  }
  bool in_sync(const ids::DeviceId& peer) override {
    return documents->peer_in_sync_everywhere(peer);
  }
  void drop_peer_states(const ids::DeviceId& peer) override { documents->drop_peer(peer); }
  bool syncing() override { return documents->has_unconfirmed_changes(); }
  bool unsaved_changes() override { return registry_holds_unsaved_changes(*inputs_.documents); }
  UnsavedWrite write_unsaved_changes() override {
    return write_unsaved_documents(*inputs_.documents);
  }
  std::vector<SocketAddress> verify_sighting(const BeaconSighting& sighting) override {
    return verify_peer_beacon(inputs_.keys.peer_beacon_key.span(), sighting, beacon);
  }
  // Both halves of the connection move into the link. The link number goes along so that the
  // events coming back through link_events can be matched to their entry in EngineState.
  void start_link(TransportConnected connection, std::uint64_t link_id) override {
    start_peer_link(io_context_,
                    PeerLinkInputs{std::move(connection.outgoing), std::move(connection.incoming),
                                   connection.inbound, link_id, link_keys_, link_events, clock_});
  }

 private:
  // A reference into the EngineTask, so the task must outlive the host.
  const SyncEngineInputs& inputs_;
  std::shared_ptr<const SyncClock> clock_;
  asio::io_context& io_context_;
  std::shared_ptr<const LinkKeys> link_keys_;
};

// Built once for the engine's whole life and shared read-only by its links. The inputs stay const
// and in use, so the peer link key is cloned and not moved out.
std::shared_ptr<const LinkKeys> make_link_keys(const SyncEngineInputs& inputs) {
  auto keys = std::make_shared<LinkKeys>();
  keys->signing_key = inputs.signing_key;
  keys->relay_channel_key = inputs.keys.relay_channel_signing_key;
  keys->relay_channel_id = inputs.keys.relay_channel_id;
  keys->device_id = inputs.device_id;
  keys->peer_link_key = inputs.keys.peer_link_key.clone();
  return keys;
}

// What follows a round: another one starting at the gate, or the end of the coroutine.
enum class Next { kRestart, kEnd };

// Its member coroutines work through `this`, so the object has to stay alive until the last of
// them finishes; run_sync_engine holds it for that long.
struct EngineTask {
  SyncEngineInputs inputs;
  std::shared_ptr<const SyncClock> clock;
  EngineTaskChannels channels;
  asio::io_context& io_context;
  TaskWakerPtr waker;

  void publish_status(EngineStatus status) {
    channels.status.publish_if_changed(std::move(status));
  }

  // Tells the inputs' watcher, if any, of a link's end, before the engine
  // forgets the link.
  void report_link_end(const EngineState& state, const LinkEvent& event) const {
    const auto* ended = std::get_if<LinkEnded>(&event);
    if (ended == nullptr || !inputs.link_ended) return;
    LinkEndReport report;
    report.link_number = ended->link_number;
    report.outcome = ended->outcome;
    // A link that the state doesn't hold is still reported, with `inbound` and `peer` left at
    // their defaults.
    if (auto link = state.links.find(ended->link_number); link != state.links.end()) {
      report.inbound = link->second.inbound;
      report.peer = link->second.peer;
    }
    inputs.link_ended(report);
  }

  // last_sync is read from the host, which survives restarts, so an engine that stops running goes
  // on showing the time it had.
  EngineStatus stopped_status(SyncPhase phase, const EngineHost& host) {
    return EngineStatus{{}, host.last_sync, false, phase};
  }

  // Gated: answers what can be answered without running, until the
  // settings change (restart) or the queue closes or says stop (end).
  asio::awaitable<Next> wait_gated(SessionEngineHost& host) {
    // There is no timer here: the gate is evaluated again only after a settings change. Commands
    // not named below, a sync now among them, are taken from the queue and dropped.
    for (;;) {
      std::optional<EngineCommand> command = co_await receive_waiting(channels.commands, waker);
      if (!command || std::holds_alternative<StopCommand>(*command)) co_return Next::kEnd;
      if (std::holds_alternative<SettingsChangedCommand>(*command)) co_return Next::kRestart;
      // No session runs while gated, so the wait is answered at once instead of being kept.
      if (auto* push = std::get_if<PushWaitCommand>(&*command)) push->reply.send(false);
      if (auto* run = std::get_if<RunOnPeersCommand>(&*command)) {
        run_operation_unlinked(host, std::move(*run));
      }
    }
  }

  // No transport started: any command (its reply dropped) or 30 s restart.
  asio::awaitable<Next> wait_for_retry() {
    // Fixed once on entry, so wakeups that come early don't push the retry back.
    const Instant deadline = clock->now() + kTransportRetryDelay;
    std::unique_ptr<ClockAlarm> alarm = clock->arm(deadline, waker);
    channels.commands.attach(waker);
    for (;;) {
      // The queue is read before closed() is asked, so a command sent ahead of the close still
      // decides the outcome.
      if (std::optional<EngineCommand> command = channels.commands.try_receive()) {
        co_return std::holds_alternative<StopCommand>(*command) ? Next::kEnd : Next::kRestart;
      }
      if (channels.commands.closed()) co_return Next::kEnd;
      if (clock->now() >= deadline) co_return Next::kRestart;
      co_await waker->wait();
    }
  }

  asio::awaitable<Next> run_once(SessionEngineHost& host) {
    // Withdrawn before the gate is evaluated, so a gated or retrying engine doesn't go on
    // publishing the beacon of its previous round.
    channels.beacon.publish(std::nullopt);
    host.beacon.reset();
    const SyncGate gate =
        evaluate_sync_gate(inputs.generation_store, inputs.devices, inputs.device_id);
    if (gate != SyncGate::kRun) {
      publish_status(stopped_status(gate_phase(gate), host));
      co_return co_await wait_gated(host);
    }

    // No structured bindings here: g++ 12 mishandles them in coroutines.
    auto transport_queue = make_queue<TransportEvent>(kTransportEventQueueCapacity);
    QueueSender<TransportEvent> event_sender = std::move(transport_queue.first);
    QueueReceiver<TransportEvent> transport_events = std::move(transport_queue.second);
    EngineState state;
    std::optional<std::uint16_t> port;
    for (const auto& transport : inputs.transports) {
      auto endpoint = transport->run(io_context, event_sender);
      if (!endpoint) continue;  // skipped silently
      // The first port reported wins. If the first transport fails to start, the second reports
      // 5000 and the third 6000, the beacon carries 5000.
      if (!port) port = endpoint->port;
      state.transports.push_back(std::move(endpoint->dial));
    }
    // Gives up the engine's own sender, leaving the sending side of the queue to the transports.
    event_sender = QueueSender<TransportEvent>();
    if (state.transports.empty()) {
      publish_status(stopped_status(SyncPhase::searching, host));
      co_return co_await wait_for_retry();
    }
    if (port) host.beacon = make_peer_beacon(inputs.keys.peer_beacon_key.span(), *port);
    channels.beacon.publish(host.beacon);

    // A new queue each round: a link left over from an earlier round still sends to the old queue,
    // so its events can't be mistaken for those of this state's links.
    auto link_queue = make_queue<LinkEvent>(kLinkEventQueueCapacity);
    host.link_events = std::move(link_queue.first);
    QueueReceiver<LinkEvent> link_events = std::move(link_queue.second);
    // Subscribed before the DocumentSync is built, so a change landing between the two waits in
    // the receiver instead of being missed.
    ChangeReceiver changes = inputs.documents->changes.subscribe();
    host.documents.emplace(inputs.documents, inputs.peer_store.clone());

    const Next next = co_await main_loop(host, state, transport_events, link_events, changes);
    // Restart and end both pass through here. The waits are answered while the state still exists,
    // since it is destroyed when this function returns.
    leave_running(state);
    host.documents.reset();
    host.link_events = QueueSender<LinkEvent>();
    co_return next;
  }

  asio::awaitable<Next> main_loop(SessionEngineHost& host, EngineState& state,
                                  QueueReceiver<TransportEvent>& transport_events,
                                  QueueReceiver<LinkEvent>& link_events, ChangeReceiver& changes) {
    // Attached before the first poll, so an event arriving after a source was found empty still
    // wakes the loop.
    channels.commands.attach(waker);
    transport_events.attach(waker);
    link_events.attach(waker);
    changes.attach(waker);
    for (;;) {
      resolve_waits(host, state);
      track_unsaved_changes(host, state);
      publish_status(running_status(host, state));
      const std::optional<Instant> deadline = next_wakeup(state);
      // Lives for one pass only. Each pass arms a new alarm from the current state, so a deadline
      // that a step moved or cleared takes effect at once.
      std::unique_ptr<ClockAlarm> alarm;
      if (deadline) alarm = clock->arm(*deadline, waker);

      std::optional<StepResult> result;
      constexpr std::size_t kSources = 5;
      // Rotating the start keeps a busy source from starving the others. With a start of 3 the
      // order is 3, 4, 0, 1, 2: changes, timer, commands, transport events, link events. The scan
      // stops at the first source that yields a result.
      const std::size_t start = fair_select_start(kSources);
      for (std::size_t i = 0; i < kSources && !result; ++i) {
        switch ((start + i) % kSources) {
          case 0: {
            std::optional<EngineCommand> command = channels.commands.try_receive();
            if (!command) {
              // Reached only with the queue empty. A closed command queue ends the engine just as
              // a stop command does.
              if (channels.commands.closed()) result = StepResult::kStop;
              break;
            }
            if (std::holds_alternative<StopCommand>(*command)) {
              result = StepResult::kStop;
            } else if (std::holds_alternative<SettingsChangedCommand>(*command) ||
                       (std::holds_alternative<SyncNowCommand>(*command) &&
                        !any_session_running(state))) {
              result = StepResult::kLeave;
            } else {
              result = handle_engine_command(host, state, std::move(*command));
            }
            break;
          }
          case 1:
            if (auto event = transport_events.try_receive()) {
              result = on_transport_event(host, state, std::move(*event));
            }
            break;
          case 2:
            if (auto event = link_events.try_receive()) {
              // Has to come before the step, which may erase the link whose direction and peer the
              // report looks up.
              report_link_end(state, *event);
              result = on_peer_event(host, state, std::move(*event));
            }
            break;
          case 3:
            if (auto receipt = changes.try_receive()) {
              result = on_document_change(host, state, std::move(*receipt));
            } else if (changes.closed()) {
              result = on_document_change(host, state, std::nullopt);
            }
            break;
          default:
            // The step must move or clear what was due; otherwise the next pass finds the same
            // deadline expired and the loop spins without waiting.
            if (deadline && clock->now() >= *deadline) result = on_timer(host, state);
            break;
        }
      }
      // All five sources were polled and had nothing. A wakeup doesn't say which source caused it,
      // so the whole pass runs again.
      if (!result) {
        co_await waker->wait();
        continue;
      }
      if (*result == StepResult::kLeave) co_return Next::kRestart;
      if (*result == StepResult::kStop) co_return Next::kEnd;
    }
  }
};

asio::awaitable<void> run_sync_engine(std::shared_ptr<EngineTask> task) {
  // Declared outside the loop to keep its state across restarts. The task is a by-value parameter
  // of the coroutine, so it is destroyed after the host that refers to it.
  SessionEngineHost host(task->inputs, task->clock, task->io_context, make_link_keys(task->inputs));
  while (co_await task->run_once(host) == Next::kRestart) {
  }
  // The channels close with the task, which ends the status and beacon
  // streams.
}

}  // namespace

// Returns without waiting for the engine. Nothing is handed back to the caller, so the engine is
// ended through the command channel, by a stop or by closing it. The strand keeps the steps from
// running concurrently even if several threads run the io_context.
void start_engine_task(asio::io_context& io_context, SyncEngineInputs inputs,
                       std::shared_ptr<const SyncClock> clock, EngineTaskChannels channels) {
  auto strand = asio::make_strand(io_context);
  auto waker = std::make_shared<TaskWaker>(strand);
  auto task = std::make_shared<EngineTask>(EngineTask{
      std::move(inputs), std::move(clock), std::move(channels), io_context, std::move(waker)});
  asio::co_spawn(strand, run_sync_engine(std::move(task)), asio::detached);
}

}  // namespace tavrel::core
