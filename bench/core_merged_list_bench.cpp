// Workloads over two store files in a temporary directory, one per device,
// each holding the same 5,000 procedures (two surgery types, two acts, a
// payment, notes and a few flags); the second device edits the notes of a
// tenth of them (or removes one record), and its changes are applied to the
// first device's document as received changes are:
//   AllAfterMerge    the first `all` of the first device's store after the
//                    merge (the changes are followed entry by entry)
//   DecodeAfterMerge a full decode of the same document after the same
//                    merge (what every listing after a received change did)
//   AllAfterRemoval  the first `all` after one record removed on the second
//                    device and merged
// The edits and the merges are outside the timing.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core_bench_fixture.h"
#include "foundation/documents/document_generations.h"
#include "foundation/documents/document_handle.h"
#include "foundation/storage/database.h"
#include "foundation/storage/sealed_store.h"
#include "foundation/storage/storage_key.h"
#include "modules/procedure_log/infrastructure/records/procedure_records.h"

namespace {

using namespace tavrel::core;
using namespace tavrel::core::procedure_log;

constexpr int kProcedures = 5'000;
constexpr int kEditedEvery = 10;
constexpr std::string_view kName = "procedure_log.entries";

// One device: its store file and its entries document.
struct Device {
  Device(const std::filesystem::path& folder, std::uint8_t actor) {
    std::filesystem::create_directories(folder);
    database = *open_database(folder / kDatabaseFileName);
    std::array<std::uint8_t, 32> master{};
    master.fill(0x42);
    auto state = open_document(kName, SealedStore(database, derive_storage_key(master)),
                               crdt::ActorId(16, actor));
    handle.emplace(DocumentHandle{std::string(kName),
                                  std::make_shared<GuardedDocument>(std::move(*state)),
                                  ChangeSender::make_channel(256)});
    records = make_procedure_records(*handle);
  }
  std::shared_ptr<Database> database;
  std::optional<DocumentHandle> handle;
  std::shared_ptr<ProcedureRecords> records;
};

// Applies to `to` the changes of `from` it lacks.
void merge(const Device& from, const Device& to) {
  std::vector<crdt::ChangeHash> have;
  {
    DocumentLock lock(to.handle->state->mutex);
    have = to.handle->state->state.document.heads();
  }
  std::vector<std::vector<std::uint8_t>> changes;
  {
    DocumentLock lock(from.handle->state->mutex);
    changes = from.handle->state->state.document.get_changes_since(have);
  }
  DocumentLock lock(to.handle->state->mutex);
  (void)to.handle->state->state.document.apply_changes(changes);
}

struct Fixture {
  bench::ScratchDir dir{"core-merged-list"};
  Device first{dir.path() / "first", 0xa1};
  Device second{dir.path() / "second", 0xb2};
  int round = 0;

  Fixture() {
    std::vector<ProcedureEntry> entries;
    for (int n = 0; n < kProcedures; ++n) entries.push_back(bench::sample_procedure(n));
    (void)first.records->save_all(entries);
    merge(first, second);
    (void)first.records->all();
  }

  // The second device edits the notes of a tenth of the procedures, each in
  // a save of its own, and the first device receives them.
  void edit_a_tenth() {
    ++round;
    for (int n = round % kEditedEvery; n < kProcedures; n += kEditedEvery) {
      (void)second.records->update({bench::sample_id(n, 1)}, [this](ProcedureEntry& e) {
        e.content.notes += " revu " + std::to_string(round);
        return true;
      });
    }
    merge(second, first);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void AllAfterMerge(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    f.edit_a_tenth();
    state.ResumeTiming();
    benchmark::DoNotOptimize(f.first.records->all());
  }
  state.counters["procedures"] = kProcedures;
}

void DecodeAfterMerge(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    f.edit_a_tenth();
    state.ResumeTiming();
    DocumentLock lock(f.first.handle->state->mutex);
    benchmark::DoNotOptimize(read_all_entries(f.first.handle->state->state.document));
  }
  // The cached list catches up outside the timing.
  (void)f.first.records->all();
}

void AllAfterRemoval(benchmark::State& state) {
  Fixture& f = fixture();
  int next = 1;
  for (auto _ : state) {
    state.PauseTiming();
    (void)f.second.records->delete_all({bench::sample_id(next, 1)});
    next += 7;
    merge(f.second, f.first);
    state.ResumeTiming();
    benchmark::DoNotOptimize(f.first.records->all());
  }
}

BENCHMARK(AllAfterMerge)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DecodeAfterMerge)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AllAfterRemoval)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
