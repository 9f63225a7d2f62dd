// Workloads over a store file in a temporary directory holding 20,000
// procedures (three acts each from 300 codification items, two
// pathologies, payments on half), priced with a small nomenclature stored
// as the imported one and a surgeon's profile:
//   ListQuery        a word matching 10 % of the patients, the last 12
//                    months, one pathology, sorted by patient descending
//   Facets           the codification facets of that query
//   AttentionCounts  the to-do counters
//   ListAll          the default query
// each warm (the same call again) and after one save (…AfterSave: a
// procedure changed outside the timing, and any full save that write
// started in the background finished before it), beside
//   NaiveQuery       ListQuery from a fresh decode of the entries and the
//                    catalogs, every procedure priced again
// Goals: ListQuery, Facets and AttentionCounts under 50 ms in both states
// and at least 5 times faster than NaiveQuery; ListAll under 150 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ccam/storage/nomenclature_snapshot.h"
#include "core_bench_fixture.h"
#include "foundation/documents/document_registry.h"
#include "foundation/storage/database.h"
#include "foundation/storage/sealed_store.h"
#include "foundation/storage/storage_key.h"
#include "modules/procedure_log/application/attention_services.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/application/procedure_pricing.h"
#include "modules/procedure_log/application/procedure_services.h"
#include "modules/procedure_log/domain/journal_query.h"
#include "modules/procedure_log/domain/procedure_record_assembly.h"
#include "modules/procedure_log/infrastructure/ccam/stored_ccam_reference.h"
#include "modules/procedure_log/infrastructure/records/procedure_log_stores.h"
#include "modules/procedure_log/infrastructure/records/procedure_records.h"
#include "pricing_fixture.h"

namespace {

using namespace tavrel::core;
using namespace tavrel::core::procedure_log;

constexpr int kProcedures = 20'000;
constexpr int kActs = 300;

class FixedClock final : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override {
    return std::chrono::sys_days{std::chrono::year{2026} / 12 / 15} + std::chrono::hours{10};
  }
  std::chrono::year_month_day today() const override { return std::chrono::year{2026} / 12 / 15; }
};

std::string act_code(int n) {
  std::string code = "BNCH000";
  code[4] = char('0' + n / 100);
  code[5] = char('0' + n / 10 % 10);
  code[6] = char('0' + n % 10);
  return code;
}

ccam::fixture::NomenclatureFixture journal_nomenclature() {
  auto f = testing::pricing_fixture();
  for (int n = 0; n < kActs; ++n) {
    ccam::fixture::VersionSpec v;
    v.label = "acte " + std::to_string(n);
    v.activities = {ccam::fixture::ActivitySpec{
        1, "FJ", {ccam::fixture::PhaseSpec{0, {{testing::kGrid, 1000 + 10 * n}}}}}};
    f.act(act_code(n), {v});
  }
  return f;
}

crypto::Uuid item_id(int n, std::uint8_t kind) { return bench::sample_id(n, kind); }

ProcedureEntry procedure(int n) {
  ProcedureEntry e;
  e.id = item_id(n, 0x31);
  EntryContent& c = e.content;
  c.surgery_date = std::chrono::year_month_day(
      std::chrono::sys_days{std::chrono::year{2026} / 12 / 15} - std::chrono::days(n % 1100));
  c.last_name = n % 10 == 0 ? "Martin" : "Patient" + std::to_string(n);
  c.first_name = "Prénom";
  c.pathologies = {item_id(n % 2, 0x32)};
  for (int a = 0; a < 3; ++a) {
    c.acts.push_back(EntryAct{item_id((n * 7 + a * 101) % kActs, 0x33), {}, {}, {}, {}, {}});
  }
  c.over_fee = (n % 4) * 2500;
  if (n % 2 == 0) {
    EntryPayment p;
    p.id = item_id(n, 0x34);
    p.date = c.surgery_date;
    p.amount_cents = 3000;
    p.kind = PaymentKind::ccam;
    c.payments.push_back(p);
  }
  c.notes = "Intervention sans particularité";
  e.created_at = UtcTime(std::chrono::milliseconds(1'700'000'000'000LL + n));
  e.updated_at = e.created_at;
  return e;
}

struct World {
  bench::ScratchDir dir{"core-journal"};
  std::shared_ptr<Database> database;
  std::shared_ptr<const DocumentRegistry> registry;
  std::optional<ProcedureLogServices> services;
  JournalCriteria query;
  JournalCriteria all;

  World() {
    database = *open_database(dir.path() / kDatabaseFileName);
    (void)put_sealed_setting(store(), kReferenceSnapshotSetting,
                             ccam::encode_nomenclature(journal_nomenclature().build()));
    registry = std::make_shared<const DocumentRegistry>(
        *open_document_registry(kSessionDocuments, store(), crdt::ActorId(16, 0xa1)));
    services = assemble_procedure_log_services(open_procedure_log_documents(*registry), store(),
                                               std::make_shared<const FixedClock>());
    std::vector<CatalogEntry> items;
    for (int n = 0; n < kActs; ++n) {
      CatalogEntry item;
      item.id = item_id(n, 0x33);
      item.kind = CatalogKind::codification;
      item.label = "acte " + std::to_string(n);
      item.code = act_code(n);
      items.push_back(item);
    }
    for (int n = 0; n < 2; ++n) {
      CatalogEntry item;
      item.id = item_id(n, 0x32);
      item.kind = CatalogKind::pathology;
      item.label = n == 0 ? "Hernie" : "Fracture";
      items.push_back(item);
    }
    (void)services->stores.catalogs->save_all(items);
    (void)services->stores.profile->set_billing_profile(testing::kSurgeon);
    std::vector<ProcedureEntry> batch;
    for (int n = 0; n < kProcedures; ++n) {
      batch.push_back(procedure(n));
      if (batch.size() == 1000) {
        (void)services->stores.procedures->save_all(batch);
        batch.clear();
      }
    }
    ProcedureQuery q;
    q.search = "martin";
    q.timeframe = TimeframePreset::last12Months;
    q.sort = SortField::patient;
    q.direction = SortDirection::descending;
    ColumnValue pathology;
    pathology.id = item_id(0, 0x32).to_string();
    q.filters = {ColumnFilter{JournalColumn::pathology, {pathology}}};
    query = *parse_procedure_query(q);
    all = *parse_procedure_query(ProcedureQuery{});
    settle();
  }
  SealedStore store() const {
    std::array<std::uint8_t, 32> master{};
    master.fill(0x42);
    return SealedStore(database, derive_storage_key(master));
  }
  // Changes one procedure's notes through the journal's own save. Each call
  // writes notes never written before, so that every …AfterSave run really
  // writes.
  void save_one() {
    const int n = saves++;
    EntryContent content = procedure(n % kProcedures).content;
    content.notes = "revu " + std::to_string(n);
    (void)store_procedure(*services, procedure(n % kProcedures).id, content);
    settle();
  }
  // Waits for a full save the last write started in the background, so that
  // it does not run beside the timed call.
  void settle() const {
    const DocumentHandle entries = require_document(*registry, "procedure_log.entries");
    DocumentLock lock(entries.state->mutex);
    entries.state->state.background.wait_finished();
  }
  int saves = 0;
};

World& world() {
  static World w;
  return w;
}

template <typename Call>
void warm(benchmark::State& state, Call call) {
  World& w = world();
  call(w);
  for (auto _ : state) call(w);
}

template <typename Call>
void after_save(benchmark::State& state, Call call) {
  World& w = world();
  for (auto _ : state) {
    state.PauseTiming();
    w.save_one();
    state.ResumeTiming();
    call(w);
  }
}

// As the list operation answers: the page, then one record per row.
void listing(World& w, const JournalCriteria& criteria) {
  auto page = query_procedures(*w.services, criteria);
  std::vector<ProcedureRecord> records;
  records.reserve(page->listing.rows.size());
  for (JournalRow& row : page->listing.rows) {
    records.push_back(assemble_procedure_record(std::move(row), page->catalogs, page->today));
  }
  benchmark::DoNotOptimize(records);
}

void list_query(World& w) { listing(w, w.query); }
void facets(World& w) {
  benchmark::DoNotOptimize(
      query_procedure_facets(*w.services, w.query, JournalColumn::codification));
}
void attention(World& w) {
  benchmark::DoNotOptimize(collect_attention(*w.services, AttentionFilter::all, false));
}
void list_all(World& w) { listing(w, w.all); }

void ListQuery(benchmark::State& state) { warm(state, list_query); }
void ListQueryAfterSave(benchmark::State& state) { after_save(state, list_query); }
void Facets(benchmark::State& state) { warm(state, facets); }
void FacetsAfterSave(benchmark::State& state) { after_save(state, facets); }
void AttentionCounts(benchmark::State& state) { warm(state, attention); }
void AttentionCountsAfterSave(benchmark::State& state) { after_save(state, attention); }
void ListAll(benchmark::State& state) { warm(state, list_all); }
void ListAllAfterSave(benchmark::State& state) { after_save(state, list_all); }

// The query over freshly decoded entries and catalogs, every procedure
// priced again: what a call costs with nothing kept between calls.
void NaiveQuery(benchmark::State& state) {
  World& w = world();
  const DocumentHandle entries = require_document(*w.registry, "procedure_log.entries");
  for (auto _ : state) {
    std::vector<ProcedureEntry> decoded;
    {
      DocumentLock lock(entries.state->mutex);
      decoded = *read_all_entries(entries.state->state.document);
    }
    auto items =
        make_catalog_records(require_document(*w.registry, "procedure_log.catalogs"))->all();
    const CatalogIndex catalogs = index_catalog_items(**items);
    const std::optional<BillingProfile> profile = *w.services->stores.profile->billing_profile();
    const EntryPricer pricer = [&](const ProcedureEntry& entry) {
      return price_procedure(PricingContext{catalogs, *w.services->reference, profile},
                             entry.content);
    };
    const procedure_log::CalendarDate today = w.services->clock->today();
    JournalListing listing = build_procedure_listing(decoded, catalogs, pricer, w.query, today);
    std::vector<ProcedureRecord> records;
    for (JournalRow& row : listing.rows) {
      records.push_back(assemble_procedure_record(std::move(row), catalogs, today));
    }
    benchmark::DoNotOptimize(records);
  }
}

BENCHMARK(ListQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(ListQueryAfterSave)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Facets)->Unit(benchmark::kMillisecond);
BENCHMARK(FacetsAfterSave)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(AttentionCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(AttentionCountsAfterSave)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ListAll)->Unit(benchmark::kMillisecond);
BENCHMARK(ListAllAfterSave)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(NaiveQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
