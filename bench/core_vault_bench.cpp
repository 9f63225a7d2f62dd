// Workloads, on a real store file in a temporary directory:
//   PinCheck/right      one open_vault_slot with the right PIN (no failure
//                       counted, so nothing is written): one Argon2id run at
//                       the slot costs of new vaults (64 MiB, 3 passes,
//                       1 lane), one BLAKE3 derivation, one blob opened and
//                       the master-key check, plus one read transaction
//   PinCheck/wrong      the same with a wrong PIN: the derivation, then the
//                       counted failure written back (the lock-out is
//                       cleared between iterations, outside the timing)
//   Argon2id/slot_costs the bare Argon2id run at the same costs, as baseline
// After the runs, prints the build flags.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "foundation/vault/argon2id_key.h"
#include "foundation/vault/credential_check.h"
#include "foundation/vault/vault_record_store.h"

namespace {

using namespace tavrel::core;
using namespace tavrel::core::vault;

constexpr std::string_view kPin = "918273";

struct Fixture {
  std::filesystem::path dir;
  VaultStore store;
  DeviceSecret device_secret;

  Fixture() {
    dir = std::filesystem::temp_directory_path() /
          ("vault_bench_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(dir);
    auto db = Database::open(dir / kDatabaseFileName);
    if (!db) std::abort();
    store = VaultStore{std::move(*db), std::make_shared<SystemClock>(), kNewSlotCosts};
    auto key = MasterKey::random();
    auto created = create_vault_record(store, *key, VaultId{}, kPin, VaultLock::acquire());
    if (!created) std::abort();
    device_secret = std::move(created->device_secret);
  }
  ~Fixture() {
    store.database.reset();
    std::filesystem::remove_all(dir);
  }
};

void BM_PinCheck(benchmark::State& state, bool right) {
  Fixture fixture;
  auto credential = pin_credential(right ? kPin : "000000", fixture.device_secret.span());
  for (auto _ : state) {
    auto opened = open_vault_slot(fixture.store, *credential, VaultLock::acquire());
    if (opened.has_value() != right) state.SkipWithError("unexpected check result");
    benchmark::DoNotOptimize(opened);
    if (!right) {
      state.PauseTiming();
      VaultRecord record = **load_vault_record(*fixture.store.database);
      record.failed_attempts = 0;
      record.locked_until.reset();
      (void)store_vault_record(*fixture.store.database, record, VaultLock::acquire());
      state.ResumeTiming();
    }
  }
}

void BM_Argon2id(benchmark::State& state) {
  const std::array<std::uint8_t, 6> secret{'9', '1', '8', '2', '7', '3'};
  const std::array<std::uint8_t, 16> salt{};
  for (auto _ : state) {
    auto hash = argon2id_key(secret, salt, kNewSlotCosts.memory_kib, kNewSlotCosts.passes,
                             kNewSlotCosts.lanes);
    benchmark::DoNotOptimize(hash);
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_PinCheck, right, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_PinCheck, wrong, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Argon2id)->Name("Argon2id/slot_costs")->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("build flags: %s\n", TAVREL_BUILD_FLAGS);
  return 0;
}
