// Workloads, each 10,000 calls on a new store file in a temporary directory,
// with the per-call latency's p50 and p99 reported as counters (ns):
//   SealedPut/<n>  put_sealed_setting of n bytes (seal + one write transaction)
//   SealedGet/<n>  get_sealed_setting of n bytes (one read transaction + open)
//   BareInsert/<n> the same n bytes inserted by plain SQLite into an
//                  identical WITHOUT ROWID table, one transaction per insert,
//                  on its own file with the same journal settings
//   SealOnly/<n>   seal_blob of n bytes alone (no file), the CPU share of a put
// Keys cycle over 100 setting names. Goal: SealedPut within 1.5x BareInsert.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bare_sqlite_table.h"
#include "core_bench_fixture.h"
#include "foundation/storage/database.h"
#include "foundation/storage/sealed_blob.h"
#include "foundation/storage/sealed_store.h"

namespace {

using tavrel::core::Bytes;
using tavrel::core::SealedStore;

constexpr int kCalls = 10'000;
constexpr int kKeys = 100;

using tavrel::core::bench::ScratchDir;

std::vector<std::string> setting_keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back("sync.peer." + std::to_string(i));
  return keys;
}

void report(benchmark::State& state, std::vector<double>& nanos) {
  std::sort(nanos.begin(), nanos.end());
  state.counters["p50_ns"] = nanos[nanos.size() / 2];
  state.counters["p99_ns"] = nanos[nanos.size() * 99 / 100];
  state.counters["calls"] = static_cast<double>(nanos.size());
}

template <class Call>
std::vector<double> time_calls(Call call) {
  std::vector<double> nanos;
  nanos.reserve(kCalls);
  for (int i = 0; i < kCalls; ++i) {
    const auto start = std::chrono::steady_clock::now();
    call(i);
    nanos.push_back(
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  return nanos;
}

SealedStore make_store(const std::filesystem::path& dir) {
  auto database = tavrel::core::open_database(dir / "orvane.sqlite3");
  if (!database) std::abort();
  std::array<std::uint8_t, 32> master{};
  master.fill(0x5A);
  return SealedStore(*database, tavrel::core::derive_storage_key(master));
}

void SealedPut(benchmark::State& state) {
  const Bytes value(static_cast<std::size_t>(state.range(0)), 0x42);
  const auto keys = setting_keys();
  for (auto _ : state) {
    ScratchDir dir;
    const SealedStore store = make_store(dir.path());
    auto nanos = time_calls([&](int i) {
      if (!tavrel::core::put_sealed_setting(store, keys[i % kKeys], value)) std::abort();
    });
    report(state, nanos);
  }
}

void SealedGet(benchmark::State& state) {
  const Bytes value(static_cast<std::size_t>(state.range(0)), 0x42);
  const auto keys = setting_keys();
  for (auto _ : state) {
    ScratchDir dir;
    const SealedStore store = make_store(dir.path());
    for (const auto& key : keys) {
      if (!tavrel::core::put_sealed_setting(store, key, value)) std::abort();
    }
    auto nanos = time_calls([&](int i) {
      auto got = tavrel::core::get_sealed_setting(store, keys[i % kKeys]);
      if (!got || !*got) std::abort();
      benchmark::DoNotOptimize(got);
    });
    report(state, nanos);
  }
}

void BareInsert(benchmark::State& state) {
  const Bytes value(static_cast<std::size_t>(state.range(0)), 0x42);
  const auto keys = setting_keys();
  for (auto _ : state) {
    ScratchDir dir;
    tavrel::core::bench::BareTable table(
        dir.path() / "bare.sqlite3",
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID",
        "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)");
    auto nanos = time_calls([&](int i) {
      const std::string& key = keys[i % kKeys];
      table.insert_one([&](sqlite3_stmt* insert) {
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
      });
    });
    report(state, nanos);
  }
}

void SealOnly(benchmark::State& state) {
  const Bytes value(static_cast<std::size_t>(state.range(0)), 0x42);
  std::array<std::uint8_t, 32> key{};
  key.fill(0x5A);
  const std::string ad = "settings/sync.peer.1";
  for (auto _ : state) {
    auto nanos = time_calls([&](int) {
      auto blob = tavrel::core::seal_blob(key, value, tavrel::core::text_bytes(ad));
      if (!blob) std::abort();
      benchmark::DoNotOptimize(blob);
    });
    report(state, nanos);
  }
}

}  // namespace

BENCHMARK(SealOnly)->Arg(256)->Arg(16384)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BareInsert)->Arg(256)->Arg(16384)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SealedPut)->Arg(256)->Arg(16384)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SealedGet)->Arg(256)->Arg(16384)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
