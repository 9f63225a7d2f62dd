// Unlocking, on a real data directory whose vault holds 5,000 procedures
// (each with two surgery types, two acts, a payment and notes, written in
// 20 changes), through the process-wide core:
//   Unlock/pin            vault::unlock from the call to the installed
//                         session: the PIN check (one Argon2id run at the
//                         costs of new slots) and the session opening
//   PinKeyDerivation      the PIN slot's key derivation alone, with the
//                         stored slot's id and costs
//   OpenSession           the session opening alone from the master key:
//                         compaction, epoch, the six documents, the sync
//                         identity, this device, the stores and services,
//                         and the installation
// The session is taken out again between iterations, outside the timing.
// Goal: Unlock/pin minus PinKeyDerivation, that is OpenSession, under 1 s.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "api/app.h"
#include "api/vault.h"
#include "core_bench_fixture.h"
#include "foundation/vault/recovery_code.h"
#include "foundation/vault/slot_credential.h"
#include "foundation/vault/vault_record_store.h"
#include "interop/core_state.h"
#include "interop/session.h"

namespace {

using namespace tavrel::core;
using namespace tavrel::core::procedure_log;

constexpr int kProcedures = 5'000;
constexpr int kChanges = 20;
constexpr std::string_view kPin = "582064";

struct Fixture {
  bench::ScratchDir dir{"core-vault-unlock"};
  Bytes device_secret;
  std::string recovery_code;

  Fixture() {
    if (!app::init_core({dir.path().string(), "linux", "Bloc 1"})) std::abort();
    auto created = vault::create_vault(std::string(kPin));
    if (!created) std::abort();
    device_secret.assign(created->device_secret.span().begin(),
                         created->device_secret.span().end());
    recovery_code = created->recovery_code;
    auto session = current_session();
    if (!session) std::abort();
    const auto& procedures = (*session)->services->stores.procedures;
    std::vector<ProcedureEntry> batch;
    for (int n = 0; n < kProcedures; ++n) {
      batch.push_back(bench::sample_procedure(n));
      if (batch.size() == kProcedures / kChanges) {
        if (!procedures->save_all(batch)) std::abort();
        batch.clear();
      }
    }
    auto all = procedures->all();
    if (!all || (*all)->size() != kProcedures) std::abort();
    if (!vault::lock()) std::abort();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void check_installed(benchmark::State& state) {
  auto session = current_session();
  if (!session) {
    state.SkipWithError("no session installed");
    return;
  }
  auto all = (*session)->services->stores.procedures->all();
  if (!all || (*all)->size() != kProcedures) state.SkipWithError("procedures missing");
}

void UnlockWithPin(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    auto unlocked = vault::unlock(std::string(kPin), Bytes(f.device_secret));
    if (!unlocked) state.SkipWithError("unlock failed");
    state.PauseTiming();
    check_installed(state);
    (void)vault::lock();
    state.ResumeTiming();
  }
  state.counters["procedures"] = kProcedures;
}

void PinKeyDerivation(benchmark::State& state) {
  fixture();
  auto record = vault::load_vault_record(*core_state()->database);
  if (!record || !*record) std::abort();
  const vault::KeySlot& slot = (*record)->slots.front();
  auto credential = vault::pin_credential(kPin, fixture().device_secret);
  if (!credential) std::abort();
  for (auto _ : state) {
    auto kek = vault::derive_pin_slot_kek(*credential, slot.slot_id,
                                          {slot.memory_kib, slot.passes, slot.lanes});
    benchmark::DoNotOptimize(kek);
  }
}

void OpenSession(benchmark::State& state) {
  Fixture& f = fixture();
  auto master_key = vault::decode_recovery_code(f.recovery_code);
  auto record = vault::load_vault_record(*core_state()->database);
  if (!master_key || !record || !*record) std::abort();
  for (auto _ : state) {
    auto opened = open_session(*core_state(), master_key->clone(), (*record)->vault_id);
    if (!opened) state.SkipWithError("opening failed");
    state.PauseTiming();
    check_installed(state);
    (void)vault::lock();
    state.ResumeTiming();
  }
  state.counters["procedures"] = kProcedures;
}

BENCHMARK(UnlockWithPin)->Name("Unlock/pin")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PinKeyDerivation)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(OpenSession)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("build flags: %s\n", TAVREL_BUILD_FLAGS);
  return 0;
}
