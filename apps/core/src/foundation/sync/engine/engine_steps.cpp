#include "foundation/sync/engine/engine_steps.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "foundation/documents/document_registry.h"
#include "foundation/sync/admission.h"
#include "foundation/sync/link/link_verdict.h"

namespace tavrel::core {
namespace {

constexpr std::uint8_t kRefusedAlreadyConnected = 4;
constexpr std::uint8_t kRefusedIncompatible = 2;

bool contains(const std::vector<ids::DeviceId>& ids, const ids::DeviceId& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Messages for a session that no longer runs are dropped.
void send_to_session(EngineState& state, const ids::DeviceId& peer, LinkCommand command) {
  auto it = state.sessions.find(peer);
  if (it == state.sessions.end() || !it->second.running()) return;
  it->second.channel->commands.push(std::move(command));
}

void send_messages(EngineState& state, const ids::DeviceId& peer, std::vector<LinkSend> messages) {
  for (LinkSend& message : messages) send_to_session(state, peer, std::move(message));
}

std::vector<ids::DeviceId> running_peers(const EngineState& state) {
  std::vector<ids::DeviceId> out;
  for (const auto& [peer, entry] : state.sessions) {
    if (entry.running()) out.push_back(peer);
  }
  return out;
}

void arm_push(EngineHost& host, EngineState& state) {
  if (!state.push_deadline) state.push_deadline = host.now() + kPushDelay;
}

void push_documents(EngineHost& host, EngineState& state, const std::vector<std::string>& names) {
  for (const ids::DeviceId& peer : running_peers(state)) {
    send_messages(state, peer, host.messages_for(peer, names));
  }
}

void push_all_documents(EngineHost& host, EngineState& state) {
  push_documents(host, state, host.open_documents());
}

StepResult mark_removed_and_leave(EngineHost& host) {
  host.store_removed_marker();
  return StepResult::kLeave;
}

// A change of `system`: this device removed by a peer's change ends the
// running state; otherwise every running session of a removed device is
// closed with reason 0.
StepResult on_system_document_change(EngineHost& host, EngineState& state, ChangeKind kind) {
  const std::vector<ids::DeviceId> removed = host.removed_ids();
  if (kind != ChangeKind::kLocalEdit && contains(removed, host.own_id())) {
    return mark_removed_and_leave(host);
  }
  for (const ids::DeviceId& peer : running_peers(state)) {
    if (contains(removed, peer)) send_to_session(state, peer, LinkClose{kRefusedRemoved});
  }
  return StepResult::kContinue;
}

StepResult on_authenticated(EngineHost& host, EngineState& state, LinkAuthenticated event) {
  if (auto link = state.links.find(event.link_number); link != state.links.end()) {
    link->second.identified = true;
    link->second.peer = event.device_id;
  }
  const std::vector<DeviceRecord> records = host.device_records();
  const std::vector<ids::DeviceId> removed = host.removed_ids();
  std::uint8_t verdict = admit_peer(event.device_id, event.device_key, records, removed);
  if (verdict == kAdmitted &&
      !claim_session(state, host.own_id(), event.link_number, event.device_id, event.inbound)) {
    send_to_session(state, event.device_id, LinkProbe{});
    verdict = kRefusedAlreadyConnected;
  }
  // A link that stopped waiting is not an error.
  event.reply.send(verdict);
  return StepResult::kContinue;
}

StepResult on_opened(EngineHost& host, EngineState& state, LinkOpened event) {
  const ids::DeviceId peer = event.device_id;
  SessionChannel channel{std::move(event.commands), std::move(event.stop)};
  auto replacement = state.session_replacements.find(peer);
  auto session = state.sessions.find(peer);
  if (replacement != state.session_replacements.end() &&
      replacement->second.link_id == event.link_number) {
    // The losing link's channel goes with its entry, which ends that link.
    state.sessions.insert_or_assign(
        peer, SessionEntry{event.link_number, replacement->second.inbound, std::move(channel)});
    state.session_replacements.erase(replacement);
  } else if (session != state.sessions.end() && session->second.link_id == event.link_number) {
    session->second.channel = std::move(channel);
  } else {
    return StepResult::kContinue;  // the channel is dropped, which ends the link
  }
  state.last_refusal = kNoCode;

  auto link = state.links.find(event.link_number);
  if (link != state.links.end()) {
    link->second.established = true;
    const LinkRecord& record = link->second;
    if (!record.inbound && record.address) state.stalled_links.erase(*record.address);
    if (!record.inbound && record.address &&
        std::find(state.address_cache.begin(), state.address_cache.end(), *record.address) !=
            state.address_cache.end()) {
      state.address_devices[*record.address] = peer;
    }
  }
  // A device removed between its admission and now gets no data: its
  // session is closed as any removed device's is.
  if (contains(host.removed_ids(), peer)) {
    send_to_session(state, peer, LinkClose{kRefusedRemoved});
    return StepResult::kContinue;
  }
  send_messages(state, peer, host.first_messages(peer));
  return StepResult::kContinue;
}

StepResult on_document_message(EngineHost& host, EngineState& state, LinkDocumentMessage message) {
  std::optional<ids::DeviceId> peer;
  for (const auto& [id, entry] : state.sessions) {
    if (entry.running() && entry.link_id == message.link_number) peer = id;
  }
  if (!peer) return StepResult::kContinue;
  if (std::optional<LinkSend> reply = host.receive(*peer, std::move(message))) {
    send_to_session(state, *peer, std::move(*reply));
  }
  if (!host.in_sync(*peer)) return StepResult::kContinue;
  const auto now = host.utc_now();
  host.last_sync = now;
  auto written = state.synced_times.find(*peer);
  if (written == state.synced_times.end() || now - written->second >= kSyncedWriteInterval) {
    if (host.write_synced_time(*peer, now)) state.synced_times[*peer] = now;
  }
  return StepResult::kContinue;
}

StepResult on_ended(EngineHost& host, EngineState& state, LinkEnded event) {
  std::optional<LinkRecord> record;
  if (auto link = state.links.find(event.link_number); link != state.links.end()) {
    record = std::move(link->second);
    state.links.erase(link);
  }
  if (record && record->address && !record->inbound) {
    state.dialing.erase(*record->address);
    if (!record->established) back_off_address(state, host.now(), *record->address);
    if (!record->established && event.outcome == kNoCode) {
      redial_failed_address(host, state, *record->address);
    }
  }

  std::optional<ids::DeviceId> ended_peer;
  for (auto it = state.session_replacements.begin(); it != state.session_replacements.end();) {
    it = it->second.link_id == event.link_number ? state.session_replacements.erase(it)
                                                 : std::next(it);
  }
  for (auto it = state.sessions.begin(); it != state.sessions.end(); ++it) {
    if (it->second.link_id != event.link_number) continue;
    ended_peer = it->first;
    auto replacement = state.session_replacements.find(it->first);
    if (replacement != state.session_replacements.end()) {
      it->second = SessionEntry{replacement->second.link_id, replacement->second.inbound, {}};
      state.session_replacements.erase(replacement);
    } else {
      state.sessions.erase(it);
    }
    break;
  }
  if (ended_peer) {
    host.drop_peer_states(*ended_peer);
    if (!state.redial_deadline) state.redial_deadline = host.now() + kRedialDelay;
  }

  const std::uint8_t reason = event.outcome;
  if (reason == kNoCode) return StepResult::kContinue;
  if (reason == kRefusedAlreadyConnected && record && record->address) {
    if (!record->inbound && record->identified && record->peer) {
      auto session = state.sessions.find(*record->peer);
      if (session != state.sessions.end() && session->second.running()) {
        state.address_devices[*record->address] = *record->peer;
      }
    }
    return StepResult::kContinue;
  }
  if (!any_session_running(state)) state.last_refusal = reason;
  // This device was removed: whatever else runs, the engine leaves.
  if (reason == kRefusedRemoved) return mark_removed_and_leave(host);
  return StepResult::kContinue;
}

void on_sighting(EngineHost& host, EngineState& state, const BeaconSighting& sighting) {
  const std::vector<SocketAddress> addresses = host.verify_sighting(sighting);
  if (addresses.empty()) return;
  for (const SocketAddress& address : addresses) {
    if (std::find(state.address_cache.begin(), state.address_cache.end(), address) !=
        state.address_cache.end()) {
      continue;
    }
    state.address_cache.push_back(address);
    if (state.address_cache.size() > kAddressCacheLimit) {
      state.address_devices.erase(state.address_cache.front());
      state.stalled_links.erase(state.address_cache.front());
      state.address_cache.pop_front();
    }
  }
  for (const SocketAddress& address : addresses) {
    if (address_busy(state, address)) return;
  }
  const Instant now = host.now();
  std::vector<SocketAddress> group;
  for (const SocketAddress& address : addresses) {
    if (!address_backing_off(state, now, address)) group.push_back(address);
  }
  dial_addresses(state, group);
}

void on_push_wait(EngineHost& host, EngineState& state, PushWaitCommand command) {
  if (!any_session_running(state)) {
    command.reply.send(false);
    return;
  }
  state.push_waits.push_back(PushWait{std::move(command.reply), host.now() + command.limit});
}

void on_run_on_peers(EngineHost& host, EngineState& state, RunOnPeersCommand command) {
  const std::vector<ids::DeviceId> others = registered_peer_ids(host);
  std::vector<ids::DeviceId> away;
  for (const ids::DeviceId& peer : others) {
    auto session = state.sessions.find(peer);
    if (session == state.sessions.end() || !session->second.running()) away.push_back(peer);
  }
  if (!away.empty()) {
    command.operation.reset();
    command.reply.send(EngineOutcome{EngineOutcome::kDevicesAway, std::move(away)});
    return;
  }
  const bool succeeded = std::move(*command.operation).call();
  command.operation.reset();
  if (!succeeded) {
    command.reply.send(EngineOutcome{EngineOutcome::kUnconfirmed, others});
    return;
  }
  push_all_documents(host, state);
  // An operation still pending is replaced; its caller sees its reply
  // channel closed.
  state.pending_operation =
      PendingOperation{std::move(command.reply), others, host.now() + command.limit};
}

}  // namespace

bool any_session_running(const EngineState& state) {
  return std::any_of(state.sessions.begin(), state.sessions.end(),
                     [](const auto& session) { return session.second.running(); });
}

bool claim_session(EngineState& state, const ids::DeviceId& own, std::uint64_t link_id,
                   const ids::DeviceId& peer, bool inbound) {
  auto session = state.sessions.find(peer);
  if (session == state.sessions.end()) {
    state.sessions.emplace(peer, SessionEntry{link_id, inbound, {}});
    return true;
  }
  auto replacement = state.session_replacements.find(peer);
  const bool existing_inbound = replacement != state.session_replacements.end()
                                    ? replacement->second.inbound
                                    : session->second.inbound;
  // The link to keep is the one dialled by the device with the lower id.
  const ids::DeviceId& lower = std::min(peer, own);
  const ids::DeviceId& new_dialer = inbound ? peer : own;
  const ids::DeviceId& existing_dialer = existing_inbound ? peer : own;
  if (new_dialer != lower) return false;
  if (existing_dialer == lower) return false;
  if (!session->second.running()) {
    session->second = SessionEntry{link_id, inbound, {}};
    if (replacement != state.session_replacements.end()) {
      state.session_replacements.erase(replacement);
    }
    return true;
  }
  state.session_replacements.insert_or_assign(peer, SessionReplacement{link_id, inbound});
  return true;
}

void dial_addresses(EngineState& state, const std::vector<SocketAddress>& group) {
  if (group.empty()) return;
  const SocketAddress& first = group.front();
  state.dialing.insert(first);
  state.dial_fallbacks.insert_or_assign(first,
                                        std::vector<SocketAddress>(group.begin() + 1, group.end()));
  for (QueueSender<SocketAddress>& transport : state.transports) transport.push(first);
}

// A dial or a link through an address that failed before its session: the
// address is dialled again on the stalled links' schedule (the earliest
// redial wins), until it fails kAddressFailureLimit times in a row and leaves
// the cache. One no longer cached is not counted.
void redial_failed_address(EngineHost& host, EngineState& state, const SocketAddress& address) {
  if (std::find(state.address_cache.begin(), state.address_cache.end(), address) ==
      state.address_cache.end()) {
    state.stalled_links.erase(address);
    return;
  }
  const std::uint32_t failures = ++state.stalled_links[address];
  if (failures >= kAddressFailureLimit) {
    std::erase(state.address_cache, address);
    state.stalled_links.erase(address);
    return;
  }
  const std::size_t step = std::min<std::size_t>(failures, kStalledRedialDelays.size()) - 1;
  const Instant due = host.now() + kStalledRedialDelays[step];
  if (!state.redial_deadline || *state.redial_deadline > due) state.redial_deadline = due;
}

// An address still backing off is dialled when its back-off ends: the one
// redial deadline serves every address, and one that failed a moment after
// the address this redial was due for would otherwise wait for a sighting.
void redial_cached_addresses(EngineHost& host, EngineState& state) {
  const Instant now = host.now();
  std::vector<SocketAddress> due;
  for (const SocketAddress& address : state.address_cache) {
    if (address_busy(state, address)) continue;
    if (address_backing_off(state, now, address)) {
      const Instant free = state.dial_backoff.at(address);
      if (!state.redial_deadline || *state.redial_deadline > free) state.redial_deadline = free;
      continue;
    }
    due.push_back(address);
  }
  for (const SocketAddress& address : due) dial_addresses(state, {address});
}

bool address_busy(const EngineState& state, const SocketAddress& address) {
  if (state.dialing.count(address) != 0) return true;
  auto device = state.address_devices.find(address);
  if (device == state.address_devices.end()) return false;
  auto session = state.sessions.find(device->second);
  return session != state.sessions.end() && session->second.running();
}

bool address_backing_off(const EngineState& state, Instant now, const SocketAddress& address) {
  auto entry = state.dial_backoff.find(address);
  return entry != state.dial_backoff.end() && entry->second > now;
}

void back_off_address(EngineState& state, Instant now, const SocketAddress& address) {
  std::erase_if(state.dial_backoff, [now](const auto& entry) { return entry.second <= now; });
  state.dial_backoff[address] = now + kDialBackoff;
}

std::vector<ids::DeviceId> registered_peer_ids(EngineHost& host) {
  std::vector<ids::DeviceId> out;
  for (const DeviceRecord& record : host.device_records()) {
    if (record.id != host.own_id()) out.push_back(record.id);
  }
  return out;
}

StepResult on_peer_event(EngineHost& host, EngineState& state, LinkEvent event) {
  return std::visit(
      [&](auto&& item) -> StepResult {
        using T = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<T, LinkAuthenticated>) {
          return on_authenticated(host, state, std::move(item));
        } else if constexpr (std::is_same_v<T, LinkOpened>) {
          return on_opened(host, state, std::move(item));
        } else if constexpr (std::is_same_v<T, LinkDocumentMessage>) {
          return on_document_message(host, state, std::move(item));
        } else {
          return on_ended(host, state, std::move(item));
        }
      },
      std::move(event));
}

StepResult on_transport_event(EngineHost& host, EngineState& state, TransportEvent event) {
  if (auto* failed = std::get_if<TransportDialFailed>(&event)) {
    const SocketAddress address = failed->peer_address;
    state.dialing.erase(address);
    state.address_devices.erase(address);
    back_off_address(state, host.now(), address);
    redial_failed_address(host, state, address);
    if (auto fallbacks = state.dial_fallbacks.find(address);
        fallbacks != state.dial_fallbacks.end()) {
      std::vector<SocketAddress> group = std::move(fallbacks->second);
      state.dial_fallbacks.erase(fallbacks);
      dial_addresses(state, group);
    }
    return StepResult::kContinue;
  }
  TransportConnected& connected = std::get<TransportConnected>(event);
  if (!connected.inbound) {
    state.dial_fallbacks.erase(connected.peer_address);
  } else {
    const auto waiting = std::count_if(state.links.begin(), state.links.end(), [](const auto& l) {
      return l.second.inbound && !l.second.established;
    });
    // Dropping the connection closes it.
    if (static_cast<std::size_t>(waiting) >= kMaxWaitingInboundLinks) return StepResult::kContinue;
  }
  const std::uint64_t link_id = ++state.next_link_id;
  state.links.emplace(link_id,
                      LinkRecord{connected.peer_address, connected.inbound, false, false, {}});
  host.start_link(std::move(connected), link_id);
  return StepResult::kContinue;
}

StepResult on_document_change(EngineHost& host, EngineState& state,
                              std::optional<ChangeReceipt> receipt) {
  if (!receipt) return StepResult::kStop;
  if (auto* change = std::get_if<DocumentChange>(&*receipt)) {
    state.changed_documents.insert(change->name);
    arm_push(host, state);
    if (change->name == kSystemDocument) {
      return on_system_document_change(host, state, change->kind);
    }
    return StepResult::kContinue;
  }
  // Announcements were lost: any document may have changed, `system` by a
  // peer included.
  for (std::string& name : host.open_documents()) state.changed_documents.insert(std::move(name));
  arm_push(host, state);
  return on_system_document_change(host, state, ChangeKind::kMerged);
}

StepResult on_timer(EngineHost& host, EngineState& state) {
  const Instant now = host.now();
  if (state.push_deadline && *state.push_deadline <= now) {
    state.push_deadline.reset();
    std::vector<std::string> names(state.changed_documents.begin(), state.changed_documents.end());
    state.changed_documents.clear();
    push_documents(host, state, names);
  }
  if (state.redial_deadline && *state.redial_deadline <= now) {
    state.redial_deadline.reset();
    redial_cached_addresses(host, state);
  }
  if (state.unsaved_retry_deadline && *state.unsaved_retry_deadline <= now) {
    state.unsaved_retry_deadline.reset();
    UnsavedWrite written = host.write_unsaved_changes();
    // What those documents held back is pushed now; a merge among it is
    // also announced, which only joins the same push.
    if (!written.written.empty()) {
      for (std::string& name : written.written) state.changed_documents.insert(std::move(name));
      arm_push(host, state);
    }
    state.unsaved_retries = written.unsaved ? state.unsaved_retries + 1 : 0;
  }
  return StepResult::kContinue;
}

StepResult handle_engine_command(EngineHost& host, EngineState& state, EngineCommand command) {
  if (std::holds_alternative<SyncNowCommand>(command)) {
    for (const ids::DeviceId& peer : running_peers(state)) {
      send_to_session(state, peer, LinkProbe{});
    }
    redial_cached_addresses(host, state);
    push_all_documents(host, state);
  } else if (auto* sighted = std::get_if<PeerSightedCommand>(&command)) {
    on_sighting(host, state, sighted->sighting);
  } else if (auto* push = std::get_if<PushWaitCommand>(&command)) {
    on_push_wait(host, state, std::move(*push));
  } else if (auto* run = std::get_if<RunOnPeersCommand>(&command)) {
    on_run_on_peers(host, state, std::move(*run));
  }
  return StepResult::kContinue;
}

void resolve_waits(EngineHost& host, EngineState& state) {
  const Instant now = host.now();
  const std::vector<ids::DeviceId> running = running_peers(state);
  std::map<ids::DeviceId, bool> in_sync;
  for (const ids::DeviceId& peer : running) in_sync[peer] = host.in_sync(peer);

  if (!state.push_waits.empty()) {
    const bool all_pushed = !running.empty() && std::all_of(in_sync.begin(), in_sync.end(),
                                                            [](const auto& p) { return p.second; });
    std::vector<PushWait> kept;
    for (PushWait& wait : state.push_waits) {
      if (all_pushed) {
        wait.reply.send(true);
      } else if (running.empty() || now >= wait.deadline) {
        wait.reply.send(false);
      } else {
        kept.push_back(std::move(wait));
      }
    }
    state.push_waits = std::move(kept);
  }

  if (!state.pending_operation) return;
  PendingOperation& pending = *state.pending_operation;
  std::vector<ids::DeviceId> unconfirmed;
  bool someone_away = false;
  for (const ids::DeviceId& peer : pending.expected) {
    auto synced = in_sync.find(peer);
    if (synced == in_sync.end()) someone_away = true;
    if (synced == in_sync.end() || !synced->second) unconfirmed.push_back(peer);
  }
  std::optional<EngineOutcome> answer;
  if (someone_away) {
    answer = EngineOutcome{EngineOutcome::kUnconfirmed, std::move(unconfirmed)};
  } else if (unconfirmed.empty()) {
    answer = EngineOutcome{EngineOutcome::kConfirmed, {}};
  } else if (now >= pending.deadline) {
    answer = EngineOutcome{EngineOutcome::kUnconfirmed, std::move(unconfirmed)};
  }
  if (!answer) return;
  pending.reply.send(std::move(*answer));
  state.pending_operation.reset();
}

void leave_running(EngineState& state) {
  state.session_replacements.clear();
  state.sessions.clear();
  for (PushWait& wait : state.push_waits) wait.reply.send(false);
  state.push_waits.clear();
  if (state.pending_operation) {
    state.pending_operation->reply.send(
        EngineOutcome{EngineOutcome::kUnconfirmed, state.pending_operation->expected});
    state.pending_operation.reset();
  }
}

void track_unsaved_changes(EngineHost& host, EngineState& state) {
  state.unsaved_changes = host.unsaved_changes();
  if (!state.unsaved_changes) {
    // Written by a later write of their own document, or here.
    state.unsaved_retry_deadline.reset();
    state.unsaved_retries = 0;
    return;
  }
  if (state.unsaved_retry_deadline) return;
  const std::size_t step = std::min(state.unsaved_retries, kUnsavedRetryDelays.size() - 1);
  state.unsaved_retry_deadline = host.now() + kUnsavedRetryDelays[step];
}

std::optional<Instant> next_wakeup(const EngineState& state) {
  std::optional<Instant> earliest;
  auto consider = [&](const std::optional<Instant>& at) {
    if (at && (!earliest || *at < *earliest)) earliest = at;
  };
  if (state.pending_operation) consider(state.pending_operation->deadline);
  consider(state.push_deadline);
  consider(state.redial_deadline);
  consider(state.unsaved_retry_deadline);
  for (const PushWait& wait : state.push_waits) consider(wait.deadline);
  return earliest;
}

EngineStatus running_status(EngineHost& host, const EngineState& state) {
  EngineStatus status;
  status.connected_peers = running_peers(state);  // the map keeps byte order
  status.last_sync = host.last_sync;
  status.unsaved_changes = state.unsaved_changes;
  // A reader that knows only the syncing flag must not see this device as
  // done while it holds changes it could not save.
  status.syncing = state.unsaved_changes || host.syncing();
  if (!status.connected_peers.empty()) {
    status.phase = SyncPhase::connected;
  } else if (state.last_refusal == kRefusedIncompatible) {
    status.phase = SyncPhase::incompatible;
  } else {
    status.phase = SyncPhase::searching;
  }
  return status;
}

void run_operation_unlinked(EngineHost& host, RunOnPeersCommand command) {
  std::vector<ids::DeviceId> others = registered_peer_ids(host);
  if (!others.empty()) {
    command.operation.reset();
    command.reply.send(EngineOutcome{EngineOutcome::kDevicesAway, std::move(others)});
    return;
  }
  const bool succeeded = std::move(*command.operation).call();
  command.operation.reset();
  command.reply.send(succeeded ? EngineOutcome{EngineOutcome::kConfirmed, {}}
                               : EngineOutcome{EngineOutcome::kUnconfirmed, {}});
}

}  // namespace tavrel::core
