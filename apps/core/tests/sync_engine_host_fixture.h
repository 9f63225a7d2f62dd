// An EngineHost for the engine steps' tests: a clock moved by hand, a
// `system` document given as plain lists, a document sync that records
// what it was asked and answers as told, and links that are only counted.
// Sessions are real queue ends, so a test reads what the engine sent.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/sync/engine/engine_host.h"
#include "foundation/sync/engine/engine_steps.h"
#include "foundation/sync/link/link_verdict.h"

namespace tavrel::core::testing {

inline ids::DeviceId device(std::uint8_t first) {
  ids::DeviceId::Bytes bytes{};
  bytes[0] = first;
  bytes[15] = 0x5a;
  return ids::DeviceId(bytes);
}

inline ids::DeviceKey device_key(std::uint8_t first) {
  ids::DeviceKey::Bytes bytes{};
  bytes[0] = first;
  return ids::DeviceKey(bytes);
}

inline SocketAddress lan(std::uint8_t last, std::uint16_t port = 4000) {
  return SocketAddress{IpAddress::v4(192, 168, 1, last), port};
}

class FakeEngineHost final : public EngineHost {
 public:
  explicit FakeEngineHost(ids::DeviceId own) : own_(own) {}

  Instant clock = Instant{} + std::chrono::hours(1);
  std::chrono::system_clock::time_point utc =
      std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 20000);
  std::vector<ids::DeviceId> removed;
  std::vector<DeviceRecord> records;
  int markers_stored = 0;
  bool synced_write_succeeds = true;
  std::vector<std::pair<ids::DeviceId, std::chrono::system_clock::time_point>> synced_writes;
  std::vector<std::string> documents = {"procedure_log.entries", "system"};
  std::map<ids::DeviceId, bool> peers_in_sync;
  std::vector<std::vector<std::string>> pushes;
  std::vector<ids::DeviceId> received_from;
  std::vector<ids::DeviceId> dropped_states;
  bool has_unconfirmed = false;
  std::vector<std::uint64_t> started_links;
  // Documents holding changes their store refused, and whether a write
  // of them succeeds; each write is counted.
  std::vector<std::string> unsaved;
  bool unsaved_write_succeeds = false;
  int unsaved_writes = 0;

  void advance(std::chrono::nanoseconds by) {
    clock += by;
    utc += std::chrono::duration_cast<std::chrono::system_clock::duration>(by);
  }

  Instant now() const override { return clock; }
  std::chrono::system_clock::time_point utc_now() const override { return utc; }
  const ids::DeviceId& own_id() const override { return own_; }
  std::vector<ids::DeviceId> removed_ids() override { return removed; }
  std::vector<DeviceRecord> device_records() override { return records; }
  void store_removed_marker() override { ++markers_stored; }
  bool write_synced_time(const ids::DeviceId& peer,
                         std::chrono::system_clock::time_point time) override {
    if (!synced_write_succeeds) return false;
    synced_writes.emplace_back(peer, time);
    return true;
  }
  std::vector<std::string> open_documents() override { return documents; }
  std::vector<LinkSend> first_messages(const ids::DeviceId& peer) override {
    return messages_for(peer, documents);
  }
  std::vector<LinkSend> messages_for(const ids::DeviceId&,
                                     const std::vector<std::string>& names) override {
    pushes.push_back(names);
    std::vector<LinkSend> out;
    for (const std::string& name : names) out.push_back(LinkSend{name, {}, {}});
    return out;
  }
  std::optional<LinkSend> receive(const ids::DeviceId& peer, LinkDocumentMessage message) override {
    received_from.push_back(peer);
    return LinkSend{message.document, {}, {0x01}};
  }
  bool in_sync(const ids::DeviceId& peer) override {
    auto it = peers_in_sync.find(peer);
    return it != peers_in_sync.end() && it->second;
  }
  void drop_peer_states(const ids::DeviceId& peer) override { dropped_states.push_back(peer); }
  bool syncing() override { return has_unconfirmed; }
  bool unsaved_changes() override { return !unsaved.empty(); }
  UnsavedWrite write_unsaved_changes() override {
    ++unsaved_writes;
    if (!unsaved_write_succeeds) return UnsavedWrite{{}, !unsaved.empty()};
    return UnsavedWrite{std::exchange(unsaved, {}), false};
  }
  // Every address text of the sighting that parses, with its port; a
  // sighting without attributes does not verify.
  std::vector<SocketAddress> verify_sighting(const BeaconSighting& sighting) override {
    if (sighting.attributes.empty()) return {};
    std::vector<SocketAddress> out;
    for (const std::string& text : sighting.addresses) {
      if (auto ip = parse_ip_address(text)) out.push_back(SocketAddress{*ip, sighting.port});
    }
    return out;
  }
  void start_link(TransportConnected, std::uint64_t link_id) override {
    started_links.push_back(link_id);
  }

 private:
  ids::DeviceId own_;
};

// The other ends of one link's session channel.
struct SessionProbe {
  QueueReceiver<LinkCommand> commands;
  OneShotReceiver<bool> stop;

  std::vector<LinkCommand> drain() {
    std::vector<LinkCommand> out;
    while (auto command = commands.try_receive()) out.push_back(std::move(*command));
    return out;
  }
  // True once the engine dropped the channel.
  bool ended() { return commands.closed() || stop.ready(); }
};

// Drives the engine steps the way the links and transports would.
class EngineDriver {
 public:
  EngineDriver(FakeEngineHost& host, EngineState& state) : host_(host), state_(state) {}

  // A Connected event; gives the new link's id (0 when it was refused).
  std::uint64_t connect(bool inbound, std::optional<SocketAddress> address = std::nullopt) {
    auto [out_sender, out_receiver] = make_queue<Bytes>(4);
    auto [in_sender, in_receiver] = make_queue<Bytes>(4);
    (void)out_receiver;
    (void)in_sender;
    const std::size_t before = host_.started_links.size();
    on_transport_event(host_, state_,
                       TransportConnected{address.value_or(lan(200)), std::move(out_sender),
                                          std::move(in_receiver), inbound});
    return host_.started_links.size() > before ? host_.started_links.back() : 0;
  }

  // The verdict the engine gives an authenticated link.
  std::optional<std::uint8_t> authenticate(std::uint64_t link, bool inbound, ids::DeviceId peer,
                                           ids::DeviceKey key = device_key(1)) {
    auto [reply, answer] = make_one_shot<std::uint8_t>();
    result =
        on_peer_event(host_, state_, LinkAuthenticated{link, inbound, peer, key, std::move(reply)});
    return answer.take();
  }

  SessionProbe open(std::uint64_t link, ids::DeviceId peer, bool inbound) {
    auto [commands, command_receiver] = make_queue<LinkCommand>(0);
    auto [stop, stop_receiver] = make_one_shot<bool>();
    result = on_peer_event(host_, state_,
                           LinkOpened{link, std::move(commands), peer, std::move(stop), inbound});
    return SessionProbe{std::move(command_receiver), std::move(stop_receiver)};
  }

  // A running session with `peer` over a new inbound link.
  SessionProbe running_session(ids::DeviceId peer, std::uint64_t* link_out = nullptr) {
    const std::uint64_t link = connect(true);
    authenticate(link, true, peer);
    if (link_out) *link_out = link;
    return open(link, peer, true);
  }

  void end(std::uint64_t link, std::uint8_t outcome) {
    result = on_peer_event(host_, state_, LinkEnded{link, outcome});
  }

  void message(std::uint64_t link, std::string document = "procedure_log.entries") {
    result = on_peer_event(host_, state_, LinkDocumentMessage{std::move(document), {}, {}, link});
  }

  StepResult result = StepResult::kContinue;

 private:
  FakeEngineHost& host_;
  EngineState& state_;
};

}  // namespace tavrel::core::testing
