// Workloads, on a vault holding 20,000 procedures over 2024 and 2025 (one
// to four priced acts each), with a fixture nomenclature and a sector-two
// profile; every run after a warm-up call:
//   Analytics/no_filters      operation 5 through dispatch_async_call for
//                             2025 with previousYear, the reply awaited and
//                             finalized (goal: under 100 ms)
//   Analytics/three_filters   the same with a surgery type, a fee bracket and
//                             a payment filter
//   Naive/no_filters          the same figures with one scoped pass per
//                             figure family, each pricing again (baseline)
// After the runs, prints the split of one report (loading, pricing,
// figures) and the ratio of the naive baseline to the operation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <unordered_map>
#include <vector>

#include "core_bench_fixture.h"
// After the fixture, whose dates are the procedure log's.
#include "bridge/reply_writer.h"
#include "bridge_codecs.h"
#include "bridge_mailbox.h"
#include "ccam/queries/billing_profile.h"
#include "ccam/storage/nomenclature_snapshot.h"
#include "foundation/storage/sealed_store.h"
#include "interop/core_state.h"
#include "interop/session.h"
#include "modules/procedure_log/application/analytics/period/procedure_scope.h"
#include "modules/procedure_log/application/analytics/report/analytics_report_builder.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/application/procedure_pricing.h"
#include "modules/procedure_log/infrastructure/ccam/stored_ccam_reference.h"
#include "orvane_core.h"
#include "rules_fixture.h"

namespace tavrel::core {
namespace {

using namespace procedure_log;

// Even odds at each draw leave about 10,000 of these procedures in each of the two years, so a
// report with its comparison covers the whole log.
constexpr int kProcedures = 20'000;
// Ties together the three tables in nomenclature(): the priced acts, the grid assignment and the
// association rates all have to carry the same grid.
constexpr std::uint16_t kGrid = 7;

// Holds the date at 15 January 2026, just after the last procedure, so that 2025 is a complete
// year and the result does not depend on the day of the run.
class FixedDay final : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override {
    return std::chrono::sys_days{std::chrono::year{2026} / 1 / 15};
  }
  std::chrono::year_month_day today() const override { return std::chrono::year{2026} / 1 / 15; }
};

// Builds a repeatable identifier: `kind` keeps the families apart and `n` fills the last four
// bytes. Entries can therefore name a catalogue item by calling this again with the same pair, as
// request() does with uuid(3, 0x31) for "Type 3".
crypto::Uuid uuid(std::uint32_t n, std::uint8_t kind) {
  crypto::Uuid::Bytes bytes{};
  bytes[0] = kind;
  // Bytes 6 and 8 carry the version 4 and variant bits of a UUID; `n` must stay clear of them.
  bytes[6] = 0x40;
  bytes[8] = 0x80;
  std::memcpy(bytes.data() + 12, &n, 4);
  return crypto::Uuid(bytes);
}

ccam::Nomenclature nomenclature() {
  using namespace ccam::fixture;
  NomenclatureFixture f;
  f.version_date(ccam::make_date(2027, 1, 1));
  f.chapter(1, std::nullopt, "01");
  for (int i = 0; i < 8; ++i) {
    // Seven characters and the terminator: the first code is AAAA001, the last AAAA008. Log()
    // formats its catalogue codes the same way, and the two must agree for the acts to find a
    // price.
    char code[8];
    std::snprintf(code, sizeof code, "AAAA%03d", i + 1);
    f.priced(code, "acte", 5000 + 1000 * i, ccam::ActKind::kProcedure, kGrid);
  }
  ccam::RuleTables& r = f.rules();
  r.grid_assignments[{42, ccam::kAllBeneficiariesContext}] = {always<std::uint16_t>(kGrid)};
  // Indexed by association code less one: code 2 takes rates[1], which is 500.
  const std::uint32_t rates[] = {1000, 500, 750, 1000};
  for (std::uint8_t code = 1; code <= 4; ++code) {
    r.association_rates[{official(code), kGrid}] = {always<std::uint32_t>(rates[code - 1])};
  }
  return f.build();
}

// The vault, filled once.
struct Log {
  bench::ScratchDir dir{"analytics-bench"};

  // Fills the vault in order: state, session, nomenclature, profile, catalogue, procedures. A
  // failed step aborts the program, because timings over a partly filled vault would mean nothing.
  Log() {
    auto opened = open_core_state({dir.path().string(), "linux", "Bloc 1"},
                                  std::make_shared<const FixedDay>(), nullptr);
    if (!opened) std::abort();
    CoreState& state = install_core_state(std::move(*opened));
    std::array<std::uint8_t, 32> key{};
    key.fill(0x11);
    vault::VaultId vault_id{};
    vault_id.fill(0x22);
    if (!open_session(state, vault::MasterKey(key), vault_id)) std::abort();
    auto session = current_session();
    if (!put_sealed_setting((*session)->store, kReferenceSnapshotSetting,
                            ccam::encode_nomenclature(nomenclature()))) {
      std::abort();
    }
    const auto& stores = (*session)->services->stores;
    if (!stores.profile->set_billing_profile(
            {Specialty::surgeryObstetrics, ConventionSector::two, PracticeOption::none})) {
      std::abort();
    }
    RedevanceSchedule redevance;
    redevance.base_rate = 1000;
    // The change falls inside the reported year, so 2025 has procedures on both sides of it while
    // 2024 has none.
    redevance.changes.emplace(std::chrono::year{2025} / 3 / 15, 1250);
    if (!stores.profile->set_redevance(redevance)) std::abort();
    std::vector<CatalogEntry> items;
    // Act i and type i share their number; only the kind byte, 0x30 or 0x31, keeps their
    // identifiers distinct.
    for (std::uint32_t i = 0; i < 8; ++i) {
      CatalogEntry act;
      act.id = uuid(i, 0x30);
      act.kind = CatalogKind::codification;
      act.label = "Acte";
      char code[8];
      std::snprintf(code, sizeof code, "AAAA%03u", i + 1);
      act.code = code;
      items.push_back(act);
      CatalogEntry type;
      type.id = uuid(i, 0x31);
      type.kind = CatalogKind::surgeryType;
      type.label = "Type " + std::to_string(i);
      items.push_back(type);
    }
    for (const CatalogEntry& item : items) {
      if (!stores.catalogs->save(item)) std::abort();
    }
    // A fixed seed, reduced with % rather than a library distribution, gives the same log with
    // every standard library. Each draw shifts those after it, so adding or reordering one changes
    // the whole data set and makes earlier timings incomparable.
    std::mt19937 rng(7);
    std::vector<ProcedureEntry> entries;
    entries.reserve(kProcedures);
    const std::chrono::sys_days first{std::chrono::year{2024} / 1 / 1};
    for (std::uint32_t n = 0; n < kProcedures; ++n) {
      ProcedureEntry e;
      e.id = uuid(n, 0x60);
      // 2024 has 366 days and 2025 has 365, 731 in all: offset 0 is 1 January 2024 and offset 730
      // is 31 December 2025.
      e.content.surgery_date = procedure_log::CalendarDate{first + std::chrono::days{rng() % 731}};
      const std::uint32_t acts = 1 + rng() % 4;
      // The draws are independent, so one procedure may hold the same act twice.
      for (std::uint32_t a = 0; a < acts; ++a) {
        EntryAct act;
        act.codification_id = uuid(rng() % 8, 0x30);
        e.content.acts.push_back(act);
      }
      e.content.surgery_types = {{uuid(rng() % 8, 0x31), std::nullopt}};
      // About three procedures in four get a fee, from 0 to 11,999; the others keep the field's
      // default.
      if (rng() % 4 != 0) e.content.over_fee = static_cast<std::int64_t>(rng() % 12000);
      e.content.duration = static_cast<std::uint16_t>(20 + rng() % 100);
      if (rng() % 2 == 0) {
        EntryPayment p;
        p.id = uuid(n, 0x70);
        p.date = e.content.surgery_date;
        p.amount_cents = 5000;
        e.content.payments.push_back(p);
      }
      entries.push_back(std::move(e));
    }
    if (!stores.procedures->save_all(entries)) std::abort();
  }
};

// The first caller pays for the filling and later ones reuse it, which matters because the library
// may enter a benchmark function several times while it settles the iteration count. The object is
// never deleted, so it still serves print_split() after the runs.
Log& log_once() {
  static Log* log = new Log();
  return *log;
}

AnalyticsRequest request(bool filters) {
  AnalyticsRequest r;
  r.period = {{2025, 1, 1}, {2025, 12, 31}};
  r.comparison = Comparison::previousYear;
  if (filters) {
    // The initialisers are positional: each filter sets the one field its dimension uses and
    // leaves the others empty, so they depend on the field order of CrossFilter.
    r.filters = {
        CrossFilter{
            FilterDimension::surgeryType, uuid(3, 0x31).to_string(), {}, {}, {}, {}, {}, {}, {}},
        CrossFilter{
            FilterDimension::feeBracket, {}, {}, {}, {}, FeeBracket::from50To100, {}, {}, {}},
        CrossFilter{FilterDimension::payment, {}, {}, {}, {}, {}, {}, {}, PaymentStatus::partial}};
  }
  return r;
}

// One call of operation 5 through the exported entry points; the reply's
// length.
std::size_t call_analytics(const AnalyticsRequest& r) {
  bridge::ReplyWriter writer;
  bridge::encode_analytics_request(writer, r);
  bridge::ReplyBuffer encoded = writer.take();
  const auto length = static_cast<std::int32_t>(encoded.length());
  // The request travels in a buffer from the core's own allocator, handed over with the dispatch
  // and not touched here afterwards.
  std::uint8_t* buffer = new_request_buffer(length);
  std::memcpy(buffer, encoded.data(), encoded.length());
  dispatch_async_call(5, 1, buffer, length, length);
  const OrvaneExternalArray message = bench::take_posted();
  // A first byte of 0 marks success; the length is tested first so that an empty reply is not
  // read.
  if (message.length < 1 || message.data[0] != 0) std::abort();
  const std::size_t size = static_cast<std::size_t>(message.length);
  // The reply's data belongs to the core and is given back through its finalizer, so the status
  // byte has to be read before this.
  message.finalizer(nullptr, message.peer);
  return size;
}

void run_operation(benchmark::State& state, bool filters) {
  log_once();
  // Must precede the first dispatch, since call_analytics() takes its reply from the mailbox this
  // function fills.
  register_post_function(&bench::post_to_mailbox);
  const AnalyticsRequest r = request(filters);
  call_analytics(r);
  for (auto _ : state) benchmark::DoNotOptimize(call_analytics(r));
}

void BM_Analytics_no_filters(benchmark::State& state) { run_operation(state, false); }
void BM_Analytics_three_filters(benchmark::State& state) { run_operation(state, true); }

// What one report reads, loaded as the service loads it.
struct Loaded {
  ProcedureRecords::List entries;
  PricingInputs inputs;
  RedevanceSchedule redevance;
};

Loaded load(const ProcedureLogServices& services) {
  return Loaded{*services.stores.procedures->all(), *load_pricing_inputs(services),
                *services.stores.profile->redevance()};
}

// Six families (activity, categories, durations, shares, finance and
// quality, series), each scoping and pricing both periods again.
std::int64_t naive_report(const ProcedureLogServices& services, const Loaded& loaded,
                          const AnalyticsCriteria& criteria) {
  const EntryPricer pricer = entry_pricer(services, loaded.inputs);
  // Written out by hand, so it must follow request() if the period or the comparison there
  // changes.
  const DayRange previous{std::chrono::year{2024} / 1 / 1, std::chrono::year{2024} / 12 / 31};
  std::int64_t sum = 0;
  // Six families over two periods make twelve scoping and pricing passes, where print_split()
  // prices each period once. The sum has no meaning of its own; it only gives the passes a result
  // to return.
  for (int family = 0; family < 6; ++family) {
    for (const DayRange& range : {criteria.range, previous}) {
      for (const ScopedProcedure& p : priced_procedures_in_scope(
               *loaded.entries, range, criteria.filters, pricer, loaded.redevance)) {
        sum += p.ccam_total + p.over_fee + family;
      }
    }
  }
  return sum;
}

// Derives the criteria from the same request the operation receives, so both sides of the
// comparison cover the same period and filters.
AnalyticsCriteria criteria_of(bool filters) { return *analytics_criteria(request(filters)); }

void BM_Naive_no_filters(benchmark::State& state) {
  log_once();
  const auto session = *current_session();
  const ProcedureLogServices& services = *session->services;
  const AnalyticsCriteria criteria = criteria_of(false);
  for (auto _ : state) {
    // Loading stays inside the timed loop, as each report has to read its data too.
    const Loaded loaded = load(services);
    benchmark::DoNotOptimize(naive_report(services, loaded, criteria));
  }
}

// The work runs on the core's workers: wall time, not this thread's CPU time.
BENCHMARK(BM_Analytics_no_filters)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Analytics_three_filters)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// Called directly rather than dispatched to a worker, so the default CPU time is kept here.
BENCHMARK(BM_Naive_no_filters)->Unit(benchmark::kMillisecond)->MinTime(2.0);

double milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Median of five of each part of one report without filters.
void print_split() {
  const auto session = *current_session();
  const ProcedureLogServices& services = *session->services;
  const AnalyticsCriteria criteria = criteria_of(false);
  std::vector<double> loading, pricing, total, naive, operation;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    const Loaded loaded = load(services);
    const auto t1 = std::chrono::steady_clock::now();
    // Pricing: every procedure of both periods priced once, kept by entry.
    const EntryPricer pricer = entry_pricer(services, loaded.inputs);
    const DayRange previous{std::chrono::year{2024} / 1 / 1, std::chrono::year{2024} / 12 / 31};
    // Keyed by address: this relies on entries_in_scope() yielding the elements of loaded.entries
    // themselves, which the report builder then passes to `cached`. An entry outside both periods
    // would make at() throw.
    std::unordered_map<const ProcedureEntry*, ProcedurePricing> priced;
    for (const DayRange& range : {criteria.range, previous}) {
      for (const ProcedureEntry& entry : entries_in_scope(*loaded.entries, range, {})) {
        priced.emplace(&entry, pricer(entry));
      }
    }
    const auto t2 = std::chrono::steady_clock::now();
    // Figures: the report over the answers already made.
    const EntryPricer cached = [&priced](const ProcedureEntry& entry) { return priced.at(&entry); };
    const AnalyticsReport report = build_analytics_report(
        *loaded.entries, loaded.inputs.catalogs, criteria, services.clock->today(),
        AnalyticsPricing{cached, loaded.redevance, true});
    const auto t3 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(report.series.size());
    naive_report(services, loaded, criteria);
    const auto t4 = std::chrono::steady_clock::now();
    call_analytics(request(false));
    const auto t5 = std::chrono::steady_clock::now();
    loading.push_back(milliseconds(t1 - t0));
    pricing.push_back(milliseconds(t2 - t1));
    // Despite its name, `total` holds only the figures step, t2 to t3, and is printed as such.
    total.push_back(milliseconds(t3 - t2));
    // naive_report() was given data already loaded, so the loading time is added to compare it
    // with the full operation: 10 ms of loading and 240 ms of passes count as 250 ms.
    naive.push_back(milliseconds(t4 - t3) + milliseconds(t1 - t0));
    operation.push_back(milliseconds(t5 - t4));
  }
  // Takes its vector by value, so sorting leaves the samples in order; of five values it returns
  // the third. The vector must not be empty.
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  // Each median is taken on its own, so the three parts may come from different rounds and need
  // not add up to one measured report.
  std::printf(
      "\nsplit of one report (median of 5): loading %.1f ms, pricing %.1f ms, "
      "figures %.1f ms\n",
      median(loading), median(pricing), median(total));
  std::printf("operation 5: %.1f ms; naive baseline: %.1f ms; ratio naive / operation: %.2f\n",
              median(operation), median(naive), median(naive) / median(operation));
}

}  // namespace
}  // namespace tavrel::core

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Comes after the runs because it uses the session and the post function they set up, without
  // creating either itself.
  tavrel::core::print_split();
  benchmark::Shutdown();
  return 0;
}
