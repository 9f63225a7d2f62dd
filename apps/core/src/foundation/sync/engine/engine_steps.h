// The steps of the running sync engine, one per event: peer link events,
// transport events, document change announcements, the timer and the
// commands. Each works on EngineState and reaches everything else through
// the EngineHost, so it runs the same on the engine task and in a test with
// a clock moved by hand. After every step the loop resolves the waits,
// publishes the status and arms its timer at next_wakeup.
//
// Thread rules: the engine task only (or one test thread).
#pragma once

#include <optional>

#include "foundation/documents/change_channel.h"
#include "foundation/sync/engine/engine_host.h"
#include "foundation/sync/engine/engine_state.h"
#include "foundation/sync/engine_status.h"
#include "foundation/sync/transport/transport_event.h"

namespace tavrel::core {

// What the loop does after a step.
enum class StepResult {
  kContinue,
  // Leave the running state and evaluate the gate again.
  kLeave,
  // Leave the running state and end the engine.
  kStop,
};

StepResult on_peer_event(EngineHost& host, EngineState& state, LinkEvent event);
StepResult on_transport_event(EngineHost& host, EngineState& state, TransportEvent event);
// `receipt` none: the change channel closed.
StepResult on_document_change(EngineHost& host, EngineState& state,
                              std::optional<ChangeReceipt> receipt);
StepResult on_timer(EngineHost& host, EngineState& state);
// Sync now (with a session running), a sighting, a push wait or an
// operation on all devices. The loop handles the other commands itself.
StepResult handle_engine_command(EngineHost& host, EngineState& state, EngineCommand command);

// Whether some session runs.
bool any_session_running(const EngineState& state);
// Answers the waits whose outcome is known.
void resolve_waits(EngineHost& host, EngineState& state);
// Drops every session (ending their links) and answers every wait.
void leave_running(EngineState& state);
// Notes whether some document holds changes its store refused, arming
// their next write (on kUnsavedRetryDelays) while they last. The loop runs
// it after every step, before the status.
void track_unsaved_changes(EngineHost& host, EngineState& state);
// The earliest deadline the timer must fire at; none when there is none.
std::optional<Instant> next_wakeup(const EngineState& state);
// The status the loop publishes after a step.
EngineStatus running_status(EngineHost& host, const EngineState& state);

// An operation on all devices while the engine is gated: devices away with
// every other registered device, else the operation's own result.
void run_operation_unlinked(EngineHost& host, RunOnPeersCommand command);

// The pieces the steps are made of, exposed for their tests.
bool claim_session(EngineState& state, const ids::DeviceId& own, std::uint64_t link_id,
                   const ids::DeviceId& peer, bool inbound);
void dial_addresses(EngineState& state, const std::vector<SocketAddress>& group);
void redial_cached_addresses(EngineHost& host, EngineState& state);
// After a failed dial to `address`: the redial on the stalled links'
// schedule while it stays cached, or its leaving the cache past the limit.
void redial_failed_address(EngineHost& host, EngineState& state, const SocketAddress& address);
bool address_busy(const EngineState& state, const SocketAddress& address);
bool address_backing_off(const EngineState& state, Instant now, const SocketAddress& address);
void back_off_address(EngineState& state, Instant now, const SocketAddress& address);
std::vector<ids::DeviceId> registered_peer_ids(EngineHost& host);

}  // namespace tavrel::core
