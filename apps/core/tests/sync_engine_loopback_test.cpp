// Two devices of one vault in one process, each with its own store file and
// its own loopback address, syncing over real sockets through their engine
// tasks on the shared runtime: the beacon of one is fed to the other as a
// sighting, as the user interface would; the other dials, both admit, and
// the documents converge.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "api/sync_operations.h"
#include "foundation/documents/document_registry.h"
#include "foundation/sync/engine/engine_gate.h"
#include "foundation/sync/transport/lan_transport.h"
#include "interop/shared_runtime.h"
#include "session_fixture.h"

namespace tavrel::core::testing {
namespace {

using namespace std::chrono_literals;

bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return condition();
}

std::vector<crdt::ChangeHash> heads_of(const Session& session, std::string_view name) {
  DocumentHandle handle = require_document(*session.documents, name);
  DocumentLock lock(handle.state->mutex);
  return handle.state->state.document.heads();
}

// One device: a core state over its own directory, on the shared runtime,
// listening and dialling on 127.0.0.`host`.
class Device {
 public:
  Device(std::uint8_t host, std::uint8_t id_fill) : id_fill_(id_fill) {
    start_shared_runtime();
    auto opened = open_core_state({dir_.path().string(), "linux", "Poste " + std::to_string(host)},
                                  std::make_shared<const FixedClock>(), shared_runtime());
    EXPECT_TRUE(opened);
    state_ = std::move(*opened);
    state_->transports = {
        std::make_shared<const LanTransport>(std::array<std::uint8_t, 4>{127, 0, 0, host})};
    host_ = host;
  }

  // Opens the session of the shared vault and switches sync on.
  void unlock(bool enable = true) {
    ASSERT_TRUE(open_session(*state_, master_key(0x11), vault_id(id_fill_)));
    if (enable) {
      ASSERT_TRUE(apply_sync_settings(*session(), std::nullopt, true));
    }
  }
  void lock() { state_->session.remove(); }

  std::shared_ptr<Session> session() const { return state_->session.current(); }
  EngineStatus status() const { return sync_status_snapshot(*session()->sync); }

  // The advertisement this device's engine publishes, once it has one.
  std::optional<PeerBeacon> beacon() const {
    std::optional<PeerBeacon> out;
    eventually([&] {
      out = session()->sync->watch_beacon().peek();
      return out.has_value();
    });
    return out;
  }

  // Reports `other`'s advertisement to this device's engine.
  void sight(const Device& other) const {
    const std::optional<PeerBeacon> beacon = other.beacon();
    ASSERT_TRUE(beacon);
    BeaconSighting sighting{
        beacon->attributes, {"127.0.0." + std::to_string(other.host_)}, beacon->port};
    EXPECT_TRUE(send_engine_command(*session()->sync, PeerSightedCommand{sighting}));
  }

  // Reports `other`'s advertisement until `done` holds, once a second, as
  // the network browser keeps reporting a service it sees: a dial that
  // fails before its session (the other device still opening) is not
  // retried until the next sighting.
  bool sight_until(const Device& other, const std::function<bool()>& done) const {
    return eventually([&] {
      if (done()) return true;
      sight(other);
      return eventually(done, std::chrono::seconds(1));
    });
  }

  ids::DeviceId id() const { return session()->device_id; }

 private:
  TempDir dir_;
  std::unique_ptr<CoreState> state_;
  std::uint8_t id_fill_;
  std::uint8_t host_ = 0;
};

bool converged(const Device& a, const Device& b) {
  for (std::string_view name : kSessionDocuments) {
    if (heads_of(*a.session(), name) != heads_of(*b.session(), name)) return false;
  }
  return true;
}

bool connected_to(const Device& device, const Device& peer) {
  const EngineStatus status = device.status();
  return status.phase == SyncPhase::connected &&
         status.connected_peers == std::vector<ids::DeviceId>{peer.id()};
}

TEST(EngineLoopback, TwoDevicesFindEachOtherAndConverge) {
  Device a(2, 0x22);
  Device b(3, 0x33);
  a.unlock();
  b.unlock();
  EXPECT_TRUE(eventually([&] { return a.status().phase == SyncPhase::searching; }));

  ASSERT_TRUE(b.sight_until(a, [&] { return connected_to(a, b) && connected_to(b, a); }));
  ASSERT_TRUE(eventually([&] { return converged(a, b); }));
  // Each now knows the other's record.
  auto records = list_device_records(b.session()->devices);
  ASSERT_TRUE(records);
  EXPECT_EQ(records->size(), 2u);

  // An edit on A reaches B after the push delay, and a push-and-wait says
  // so.
  ASSERT_TRUE(rename_device_record(a.session()->devices, a.id(), "Bloc opératoire"));
  EXPECT_TRUE(push_to_peers_within(*a.session()->sync, 5s));
  EXPECT_TRUE(eventually([&] { return converged(a, b); }));
  EXPECT_TRUE(eventually([&] { return a.status().last_sync.has_value(); }));
  EXPECT_TRUE(last_synced_at(a.session()->store, b.id()).value().has_value());

  // Mutual sightings do not make a second session.
  for (int i = 0; i < 5; ++i) {
    a.sight(b);
    b.sight(a);
  }
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(connected_to(a, b) && connected_to(b, a));
}

TEST(EngineLoopback, ARemovedDeviceLearnsItAndStaysRemoved) {
  Device a(4, 0x44);
  Device b(5, 0x55);
  a.unlock();
  b.unlock();
  ASSERT_TRUE(b.sight_until(a, [&] { return connected_to(a, b) && connected_to(b, a); }));

  const ids::DeviceId removed = b.id();
  ASSERT_TRUE(remove_device_record(a.session()->devices, removed));
  // Well within 2 s on a quiet machine; the bound leaves room for a loaded
  // one under the sanitizers.
  ASSERT_TRUE(eventually([&] { return b.status().phase == SyncPhase::removed; }));
  EXPECT_TRUE(eventually([&] { return a.status().connected_peers.empty(); }));
  // A is not marked.
  EXPECT_EQ(evaluate_sync_gate(a.session()->store, a.session()->devices, a.id()), SyncGate::kRun);

  b.lock();
  b.unlock(false);
  EXPECT_TRUE(eventually([&] { return b.status().phase == SyncPhase::removed; }));
}

TEST(EngineLoopback, StatusAndWaitsWhileOff) {
  Device a(6, 0x66);
  a.unlock(false);
  EXPECT_EQ(a.status().phase, SyncPhase::disabled);
  EXPECT_FALSE(a.session()->sync->watch_beacon().peek());
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(push_to_peers_within(*a.session()->sync, 5s));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);

  // On, with no peer: searching with a beacon; a push fails at once.
  ASSERT_TRUE(apply_sync_settings(*a.session(), std::nullopt, true));
  EXPECT_TRUE(eventually([&] { return a.status().phase == SyncPhase::searching; }));
  EXPECT_TRUE(a.beacon());
  EXPECT_FALSE(push_to_peers_within(*a.session()->sync, 5s));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);

  // Off again: disabled, no beacon.
  ASSERT_TRUE(apply_sync_settings(*a.session(), std::nullopt, false));
  EXPECT_TRUE(eventually([&] {
    return a.status().phase == SyncPhase::disabled && !a.session()->sync->watch_beacon().peek();
  }));
}

}  // namespace
}  // namespace tavrel::core::testing
