// Workloads over a store file in a temporary directory holding 5,000
// procedures (each with two surgery types, two acts, a payment, notes and
// a few flags), listed through the procedure records store:
//   AllCached        a second `all` with no write in between (the cache path:
//                    two short lock holds and a comparison of the heads)
//   AllAfterSave     the first `all` after a save that changed one field
//                    (the save is outside the timing; the decode path)
//   AllAfterReload   the first `all` on a store made over the document just
//                    loaded from the file (the decode path; the load is
//                    outside the timing)
// Goal: AllCached under 1 ms, the decode paths under 100 ms.
#include <benchmark/benchmark.h>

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
constexpr std::string_view kName = "procedure_log.entries";

struct Fixture {
  bench::ScratchDir dir{"core-records"};
  std::shared_ptr<Database> database;
  std::optional<DocumentHandle> handle;

  Fixture() {
    database = *open_database(dir.path() / kDatabaseFileName);
    handle = open();
    std::vector<ProcedureEntry> entries;
    for (int n = 0; n < kProcedures; ++n) entries.push_back(bench::sample_procedure(n));
    (void)make_procedure_records(*handle)->save_all(entries);
  }
  SealedStore store() const {
    std::array<std::uint8_t, 32> master{};
    master.fill(0x42);
    return SealedStore(database, derive_storage_key(master));
  }
  DocumentHandle open() const {
    auto state = open_document(kName, store(), crdt::ActorId(16, 0xa1));
    return DocumentHandle{std::string(kName), std::make_shared<GuardedDocument>(std::move(*state)),
                          ChangeSender::make_channel(256)};
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void AllCached(benchmark::State& state) {
  auto records = make_procedure_records(*fixture().handle);
  (void)records->all();
  for (auto _ : state) benchmark::DoNotOptimize(records->all());
  state.counters["procedures"] = kProcedures;
}

void AllAfterSave(benchmark::State& state) {
  auto records = make_procedure_records(*fixture().handle);
  ProcedureEntry edited = bench::sample_procedure(2500);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    edited.content.duration = static_cast<std::uint16_t>(1 + round++ % 1000);
    (void)records->save(edited);
    state.ResumeTiming();
    benchmark::DoNotOptimize(records->all());
  }
}

void AllAfterReload(benchmark::State& state) {
  // The store of the previous round (its document and list) is freed
  // outside the timing: the teardown of a document is not part of listing.
  std::shared_ptr<ProcedureRecords> records;
  for (auto _ : state) {
    state.PauseTiming();
    records.reset();
    records = make_procedure_records(fixture().open());
    state.ResumeTiming();
    benchmark::DoNotOptimize(records->all());
  }
}

BENCHMARK(AllCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(AllAfterSave)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(AllAfterReload)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
