// The engine's steps fed a random sequence of events from up to three peer
// devices: connections in and out, admissions, openings, ends, messages,
// sightings, failed dials, removals, document changes, the timer, sync-now,
// push waits and operations on all devices. After every event each peer has
// at most one session channel still open on this device; once the engine
// leaves the running state every wait has had exactly one answer.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "sync_engine_host_fixture.h"

namespace tavrel::core::testing {
namespace {

constexpr std::size_t kPeers = 3;
constexpr std::size_t kMaxEvents = 400;

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  std::size_t below(std::size_t bound) { return bound == 0 ? 0 : next() % bound; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// One link of this device, as the fuzzer drives it.
struct Link {
  std::uint64_t id = 0;
  std::size_t peer = 0;
  bool inbound = false;
  bool admitted = false;
  bool ended = false;
  std::optional<SessionProbe> session;
};

class Operation final : public EngineOperation {
 public:
  explicit Operation(bool succeeds) : succeeds_(succeeds) {}
  bool call() && override { return succeeds_; }

 private:
  bool succeeds_;
};

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "engine events: %s\n", what);
  std::abort();
}

void run(Bytes& in) {
  const std::array<ids::DeviceId, kPeers> peers = {device(0x05), device(0x60), device(0xc0)};
  FakeEngineHost host(device(0x40));
  for (std::size_t p = 0; p < kPeers; ++p) {
    host.records.push_back(
        DeviceRecord{peers[p], device_key(1), "Poste", "linux", std::nullopt, std::nullopt});
  }
  EngineState state;
  EngineDriver drive(host, state);
  std::vector<Link> links;
  std::vector<OneShotReceiver<bool>> push_waits;
  std::vector<OneShotReceiver<EngineOutcome>> operations;

  auto end_link = [&](Link& link, std::uint8_t outcome) {
    if (link.ended) return;
    link.ended = true;
    link.session.reset();
    drive.end(link.id, outcome);
  };

  for (std::size_t event = 0; event < kMaxEvents && !in.empty(); ++event) {
    const std::size_t p = in.below(kPeers);
    Link* link = links.empty() ? nullptr : &links[in.below(links.size())];
    switch (in.below(14)) {
      case 0: {
        const bool inbound = in.next() % 2 == 0;
        const std::uint64_t id =
            drive.connect(inbound, inbound ? std::nullopt : std::optional(lan(10 + p)));
        if (id != 0) {
          Link made;
          made.id = id;
          made.peer = p;
          made.inbound = inbound;
          links.push_back(std::move(made));
        }
        break;
      }
      case 1:
        if (link && !link->ended && !link->admitted) {
          const auto verdict = drive.authenticate(link->id, link->inbound, peers[link->peer]);
          if (!verdict) finding("an authenticated link got no verdict");
          link->admitted = *verdict == kAdmitted;
          if (!link->admitted) end_link(*link, *verdict);
        }
        break;
      case 2:
        if (link && link->admitted && !link->ended && !link->session) {
          link->session = drive.open(link->id, peers[link->peer], link->inbound);
        }
        break;
      case 3: {
        static constexpr std::uint8_t kOutcomes[] = {0, 1, 2, 3, 4, 255};
        if (link) end_link(*link, kOutcomes[in.below(6)]);
        break;
      }
      case 4:
        if (link && link->session && !link->ended) drive.message(link->id);
        break;
      case 5: {
        auto [reply, answer] = make_one_shot<bool>();
        handle_engine_command(
            host, state,
            PushWaitCommand{std::move(reply), std::chrono::milliseconds(100 * in.below(30))});
        push_waits.push_back(std::move(answer));
        break;
      }
      case 6:
        // A second operation would replace the first without an answer.
        if (!state.pending_operation) {
          auto [reply, answer] = make_one_shot<EngineOutcome>();
          handle_engine_command(
              host, state,
              RunOnPeersCommand{std::move(reply), std::chrono::seconds(in.below(4)),
                                std::make_unique<Operation>(in.next() % 4 != 0)});
          operations.push_back(std::move(answer));
        }
        break;
      case 7:
        host.advance(std::chrono::milliseconds(50 * in.below(120)));
        on_timer(host, state);
        break;
      case 8:
        host.peers_in_sync[peers[p]] = !host.peers_in_sync[peers[p]];
        break;
      case 9: {
        BeaconSighting sighting{{{"v", "1"}}, {}, 4000};
        sighting.addresses.push_back("192.168.1." + std::to_string(10 + p));
        if (in.next() % 2) sighting.addresses.push_back("192.168.1." + std::to_string(20 + p));
        handle_engine_command(host, state, PeerSightedCommand{std::move(sighting)});
        break;
      }
      case 10:
        on_transport_event(host, state, TransportDialFailed{lan(10 + p)});
        break;
      case 11:
        on_document_change(host, state, DocumentChange{"procedure_log.entries"});
        break;
      case 12:
        host.removed.push_back(peers[p]);
        on_document_change(host, state, DocumentChange{"system"});
        break;
      default:
        handle_engine_command(host, state, SyncNowCommand{});
        break;
    }
    // A session channel the engine dropped ends its link, as the link task
    // would.
    for (Link& each : links) {
      if (each.session && each.session->ended()) end_link(each, 255);
      if (each.session) each.session->drain();
    }
    resolve_waits(host, state);

    std::array<int, kPeers> open{};
    for (const Link& each : links) {
      if (each.session && !each.ended) ++open[each.peer];
    }
    for (int count : open) {
      if (count > 1) finding("two open sessions with one device");
    }
  }

  leave_running(state);
  for (auto& wait : push_waits) {
    if (!wait.ready() || !wait.take().has_value()) finding("a push wait without its answer");
  }
  for (auto& operation : operations) {
    if (!operation.ready() || !operation.take().has_value()) {
      finding("an operation without its answer");
    }
  }
}

}  // namespace
}  // namespace tavrel::core::testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tavrel::core::testing::Bytes in(data, size);
  tavrel::core::testing::run(in);
  return 0;
}
