// The sync engine between devices of one vault in this process, each with
// its own store file in a scratch directory and its own loopback address,
// over real sockets through their engine tasks on the shared runtime:
//
//   BM_OneEditEachOfThreeToEqualHeads: three linked devices each rename
//     their own device record at once; the time until the three `system`
//     documents hold the same heads (20 repetitions; the engine waits 300 ms
//     after a change before pushing it).
//   BM_EmptyDeviceFirstSync100kOps: an empty device sights one holding the
//     100,000-operation document of crdt_sync_bench (1,000 changes of 100
//     puts); the time from the sighting until both hold the same heads
//     (5 repetitions). Printed beside the reference engine's in-memory pull
//     of the same document (sync_bench.mjs; CORE_SYNC_BENCH_NO_REFERENCE
//     skips it).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/sync_operations.h"
#include "core_bench_fixture.h"
#include "crdt/crdt.h"
#include "foundation/documents/document_registry.h"
#include "foundation/records/device_registry.h"
#include "foundation/sync/sync_engine.h"
#include "foundation/sync/transport/lan_transport.h"
#include "interop/core_state.h"
#include "interop/session.h"
#include "interop/shared_runtime.h"
#include "reference_table.h"

namespace tavrel::core::bench {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kBulkDocument = "procedure_log.favorites";

void fail(const char* what) {
  std::fprintf(stderr, "core_sync_engine_bench: %s\n", what);
  std::abort();
}

template <class Condition>
void wait_for(Condition condition, std::chrono::seconds limit, const char* what) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) fail(what);
    std::this_thread::sleep_for(1ms);
  }
}

// One device: a core state over its own scratch directory, listening and
// dialling on 127.0.0.`host`, with the session of the shared vault open
// and sync on.
class Device {
 public:
  Device(std::uint8_t host, std::uint8_t id_fill) : host_(host) {
    start_shared_runtime();
    auto opened = open_core_state({dir_.path().string(), "linux", "Poste " + std::to_string(host)},
                                  std::make_shared<const SystemClock>(), shared_runtime());
    if (!opened) fail("no core state");
    state_ = std::move(*opened);
    state_->transports = {
        std::make_shared<const LanTransport>(std::array<std::uint8_t, 4>{127, 0, 0, host})};
    std::array<std::uint8_t, 32> key{};
    key.fill(0x11);
    vault::VaultId vault{};
    vault.fill(id_fill);
    if (!open_session(*state_, vault::MasterKey(key), vault)) fail("no session");
    if (!apply_sync_settings(*session(), std::nullopt, true)) fail("sync not on");
  }
  ~Device() { state_->session.remove(); }

  std::shared_ptr<Session> session() const { return state_->session.current(); }

  std::vector<crdt::ChangeHash> heads(std::string_view name) const {
    DocumentHandle handle = require_document(*session()->documents, name);
    DocumentLock lock(handle.state->mutex);
    return handle.state->state.document.heads();
  }

  // Puts `save`'s changes into the bulk document, before any link opens.
  void load_bulk(const std::vector<std::uint8_t>& save) {
    DocumentHandle handle = require_document(*session()->documents, kBulkDocument);
    DocumentLock lock(handle.state->mutex);
    if (!handle.state->state.document.load_incremental(save)) fail("bulk document refused");
  }

  void sight(const Device& other) const {
    std::optional<PeerBeacon> beacon;
    wait_for([&] { return (beacon = other.session()->sync->watch_beacon().peek()).has_value(); },
             30s, "no beacon");
    BeaconSighting sighting{
        beacon->attributes, {"127.0.0." + std::to_string(other.host_)}, beacon->port};
    if (!send_engine_command(*session()->sync, PeerSightedCommand{sighting})) fail("no engine");
  }

  std::size_t peers() const {
    return sync_status_snapshot(*session()->sync).connected_peers.size();
  }

  void rename(const std::string& name) const {
    if (!rename_device_record(session()->devices, session()->device_id, name)) fail("no rename");
  }

 private:
  ScratchDir dir_{"core-sync-bench"};
  std::unique_ptr<CoreState> state_;
  std::uint8_t host_;
};

const std::vector<std::uint8_t>& bulk_save() {
  static const std::vector<std::uint8_t> save = [] {
    crdt::Document doc(crdt::ActorId(16, 0xaa));
    for (int c = 0; c < 1000; ++c) {
      auto tx = doc.transaction();
      for (int i = 0; i < 100; ++i) {
        const int n = c * 100 + i;
        std::string key = "k";
        key += std::to_string(n % 5000);
        (void)tx.put(crdt::ObjId::root(), key, crdt::ScalarValue::integer(n));
      }
      tx.commit(c);
    }
    return doc.save();
  }();
  return save;
}

void BM_OneEditEachOfThreeToEqualHeads(benchmark::State& state) {
  static std::array<std::unique_ptr<Device>, 3> devices = [] {
    std::array<std::unique_ptr<Device>, 3> made;
    for (std::uint8_t i = 0; i < 3; ++i) made[i] = std::make_unique<Device>(41 + i, 0x41 + i);
    made[1]->sight(*made[0]);
    made[2]->sight(*made[0]);
    made[2]->sight(*made[1]);
    wait_for(
        [&] { return made[0]->peers() == 2 && made[1]->peers() == 2 && made[2]->peers() == 2; },
        60s, "the three devices did not link");
    return made;
  }();
  auto equal = [] {
    const auto first = devices[0]->heads(kSystemDocument);
    return devices[1]->heads(kSystemDocument) == first &&
           devices[2]->heads(kSystemDocument) == first;
  };
  wait_for(equal, 60s, "no quiet before the edits");
  static int round = 0;
  for (auto _ : state) {
    ++round;
    for (std::size_t i = 0; i < devices.size(); ++i) {
      devices[i]->rename("Poste " + std::to_string(i) + " tour " + std::to_string(round));
    }
    wait_for(equal, 60s, "the edits did not converge");
  }
}
BENCHMARK(BM_OneEditEachOfThreeToEqualHeads)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(20);

void BM_EmptyDeviceFirstSync100kOps(benchmark::State& state) {
  static std::uint8_t next_host = 50;
  for (auto _ : state) {
    state.PauseTiming();
    auto full = std::make_unique<Device>(next_host, 0x50);
    auto empty = std::make_unique<Device>(next_host + 1, 0x51);
    next_host += 2;
    full->load_bulk(bulk_save());
    const auto target = full->heads(kBulkDocument);
    state.ResumeTiming();
    empty->sight(*full);
    wait_for([&] { return empty->heads(kBulkDocument) == target; }, 120s, "no first sync");
    state.PauseTiming();
    empty.reset();
    full.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EmptyDeviceFirstSync100kOps)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);

}  // namespace
}  // namespace tavrel::core::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  tavrel::bench::MedianCollector ours;
  benchmark::RunSpecifiedBenchmarks(&ours);
  benchmark::Shutdown();
  using tavrel::bench::Row;
  std::optional<double> reference;
  if (!std::getenv("CORE_SYNC_BENCH_NO_REFERENCE")) {
    const auto out =
        tavrel::bench::run_output(tavrel::bench::reference_command(CORE_SYNC_REFERENCE_BENCH));
    if (!out) return 1;
    std::cout << "reference engine in memory, medians of 5 runs in ms: " << *out << std::flush;
    const auto numbers = tavrel::bench::json_numbers(*out);
    if (auto it = numbers.find("pull"); it != numbers.end()) reference = it->second;
  }
  tavrel::bench::print_rows(
      "medians:", {Row{"one edit on each of 3", ours.median("BM_OneEditEachOfThreeToEqualHeads"),
                       std::nullopt, "ms"},
                   Row{"first sync, 100k ops", ours.median("BM_EmptyDeviceFirstSync100kOps"),
                       reference, "ms"}});
  return 0;
}
