// Workloads over an unlocked vault in a temporary directory whose log holds
// 20,000 procedures (the sample procedures: two acts, a payment and an
// over-fee each, all awaiting payment), each answered as the bridge's
// operation function answers it (the reply's encoding left out):
//   CollectionSearch150      the desk's listing for the text "150": the
//                            pending-payment rows, the amount read, each
//                            row's matches, the order and the row records
//   JournalPendingPayment    the journal's listing with the quick filter
//                            pendingPayment (the baseline)
// Goal: CollectionSearch150 at most 1.2 times JournalPendingPayment.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// clang-format off
// Before the bridge's types: the samples spell the calendar date unqualified.
#include "core_bench_fixture.h"
#include "bridge_serve.h"
// clang-format on
#include "interop/core_state.h"
#include "interop/session.h"
#include "modules/procedure_log/application/procedure_log_services.h"

namespace {

using namespace tavrel::core;
using namespace tavrel::core::procedure_log;

constexpr int kProcedures = 20'000;

class BenchClock final : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override {
    return std::chrono::sys_days{today()} + std::chrono::hours{10};
  }
  std::chrono::year_month_day today() const override { return std::chrono::year{2026} / 12 / 15; }
};

struct Fixture {
  bench::ScratchDir dir{"core-collection"};

  Fixture() {
    auto opened = open_core_state({dir.path().string(), "linux", "Bloc"},
                                  std::make_shared<const BenchClock>(), nullptr);
    CoreState& state = install_core_state(std::move(*opened));
    std::array<std::uint8_t, 32> key{};
    key.fill(0x42);
    vault::VaultId vault{};
    vault.fill(0x24);
    (void)open_session(state, vault::MasterKey(key), vault);
    const ProcedureLogServices& services = *(*current_session())->services;
    (void)services.stores.profile->set_billing_profile(
        {Specialty::surgeryObstetrics, ConventionSector::one, PracticeOption::none});
    std::vector<CatalogEntry> acts;
    for (int n = 0; n < 19; ++n) {
      CatalogEntry item;
      item.id = bench::sample_id(n, 4);
      item.kind = CatalogKind::codification;
      item.label = "Acte " + std::to_string(n);
      item.code = "QZFA0" + std::to_string(10 + n);
      acts.push_back(item);
    }
    (void)services.stores.catalogs->save_all(acts);
    std::vector<ProcedureEntry> entries;
    entries.reserve(kProcedures);
    for (int n = 0; n < kProcedures; ++n) entries.push_back(bench::sample_procedure(n));
    (void)services.stores.procedures->save_all(entries);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void CollectionSearch150(benchmark::State& state) {
  fixture();
  std::size_t rows = 0;
  for (auto _ : state) {
    auto listing = bridge::serve::list_collection(std::string("150"));
    rows = listing ? listing->rows.size() : 0;
    benchmark::DoNotOptimize(listing);
  }
  state.counters["procedures"] = kProcedures;
  state.counters["rows"] = static_cast<double>(rows);
}

void JournalPendingPayment(benchmark::State& state) {
  fixture();
  std::size_t rows = 0;
  for (auto _ : state) {
    ProcedureQuery query;
    query.quick_filter = QuickFilter::pendingPayment;
    auto listing = bridge::serve::list_procedures(std::move(query));
    rows = listing ? listing->rows.size() : 0;
    benchmark::DoNotOptimize(listing);
  }
  state.counters["procedures"] = kProcedures;
  state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(CollectionSearch150)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(JournalPendingPayment)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::AddCustomContext("build", TAVREL_BUILD_FLAGS);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
