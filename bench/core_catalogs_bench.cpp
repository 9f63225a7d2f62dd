// The catalog page's two heavy calls, over a session in a temporary data
// directory holding 20,000 procedures (three acts from 1,000 codification
// items, two pathologies, one of 60 surgery types, a payment on half of
// them) and a stored billing profile, so every listed act is priced by the
// shipped nomenclature:
//   ListCatalogRanked  the codification items ranked by co-use with one
//                      surgery type (usage, reference values, folded display)
//   MergeCatalogItem   a pathology used by 2,000 procedures merged into
//                      another one (the procedures rewritten in one change;
//                      the set-up of each round is outside the timing)
// Goals: ListCatalogRanked under 25 ms, MergeCatalogItem under 1 s.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core_bench_fixture.h"
#include "foundation/vault/vault_key.h"
#include "foundation/vault/vault_record.h"
#include "interop/core_state.h"
#include "interop/session.h"
#include "modules/procedure_log/application/billing_services.h"
#include "modules/procedure_log/application/catalog_services.h"
#include "modules/procedure_log/application/procedure_log_services.h"

namespace {

using namespace tavrel::core;
using namespace tavrel::core::procedure_log;

constexpr int kProcedures = 20'000;
constexpr int kActs = 1'000;
constexpr int kSurgeryTypes = 60;
constexpr int kPathologies = 200;
// Procedure n carries the merged pathology when n % kMergedEvery == 0.
constexpr int kMergedEvery = 10;

// Identifier kinds of bench::sample_id.
constexpr std::uint8_t kProcedureKind = 1;
constexpr std::uint8_t kSurgeryTypeKind = 3;
constexpr std::uint8_t kActKind = 4;
constexpr std::uint8_t kPaymentKind = 5;
constexpr std::uint8_t kPathologyKind = 6;

// Adds the acts of `chapter` and of its sub-chapters, in chapter order, to
// `acts` until it holds `wanted`.
void collect_codes(const CcamReference& reference, std::optional<std::uint32_t> chapter,
                   CalendarDate today, std::size_t wanted, std::vector<ReferenceAct>& acts) {
  auto listing = reference.chapter_listing(chapter, today, std::nullopt);
  if (!listing) return;
  for (ReferenceAct& act : listing->acts) {
    if (acts.size() == wanted) return;
    acts.push_back(std::move(act));
  }
  for (const ReferenceChapter& child : listing->children) {
    if (acts.size() == wanted) return;
    collect_codes(reference, child.id, today, wanted, acts);
  }
}

CatalogEntry catalog_item(CatalogKind kind, crypto::Uuid id, std::string label,
                          std::optional<std::string> code = std::nullopt) {
  CatalogEntry item;
  item.id = id;
  item.kind = kind;
  item.label = std::move(label);
  item.code = std::move(code);
  item.created_at = UtcTime(std::chrono::milliseconds(1'700'000'000'000LL));
  return item;
}

ProcedureEntry procedure(int n, CalendarDate today) {
  ProcedureEntry e;
  e.id = bench::sample_id(n, kProcedureKind);
  auto& c = e.content;
  c.surgery_date = CalendarDate{std::chrono::sys_days{today} - std::chrono::days{n % 700}};
  c.last_name = "Patient " + std::to_string(n);
  c.first_name = "Prénom";
  c.surgery_types = {{bench::sample_id(n % kSurgeryTypes, kSurgeryTypeKind), std::nullopt}};
  c.pathologies = {bench::sample_id(n % kPathologies, kPathologyKind),
                   bench::sample_id((n / 7 + 1) % kPathologies, kPathologyKind)};
  for (int a = 0; a < 3; ++a) {
    EntryAct act;
    act.codification_id = bench::sample_id((n * 3 + a * 337) % kActs, kActKind);
    c.acts.push_back(act);
  }
  if (n % 2 == 0) {
    c.payments = {EntryPayment{bench::sample_id(n, kPaymentKind), c.surgery_date, "chèque", 12'000,
                               PaymentKind::ccam}};
  }
  e.created_at = e.updated_at = UtcTime(std::chrono::milliseconds(1'700'000'000'000LL + n));
  return e;
}

struct Fixture {
  bench::ScratchDir dir{"core-catalogs"};
  std::unique_ptr<CoreState> state;
  std::shared_ptr<const ProcedureLogServices> services;
  std::vector<ProcedureEntry> procedures;
  int round = 0;

  Fixture() {
    state = std::move(*open_core_state({dir.path().string(), "linux", "Banc"},
                                       std::make_shared<const SystemClock>(), nullptr));
    std::array<std::uint8_t, 32> key{};
    key.fill(0x42);
    vault::VaultId vault_id{};
    vault_id.fill(0x24);
    (void)open_session(*state, vault::MasterKey(key), vault_id);
    services = state->session.current()->services;
    (void)store_billing_profile(*services, BillingProfile{});

    const CalendarDate today = services->clock->today();
    std::vector<ReferenceAct> acts;
    collect_codes(*services->reference, std::nullopt, today, kActs, acts);
    std::vector<CatalogEntry> items;
    for (int n = 0; n < kActs; ++n) {
      const ReferenceAct& act = acts[static_cast<std::size_t>(n) % acts.size()];
      items.push_back(catalog_item(CatalogKind::codification, bench::sample_id(n, kActKind),
                                   act.label, act.code));
    }
    for (int n = 0; n < kSurgeryTypes; ++n) {
      items.push_back(catalog_item(CatalogKind::surgeryType, bench::sample_id(n, kSurgeryTypeKind),
                                   "Intervention " + std::to_string(n)));
    }
    for (int n = 0; n < kPathologies; ++n) {
      items.push_back(catalog_item(CatalogKind::pathology, bench::sample_id(n, kPathologyKind),
                                   "Pathologie " + std::to_string(n)));
    }
    (void)services->stores.catalogs->save_all(items);
    for (int n = 0; n < kProcedures; ++n) procedures.push_back(procedure(n, today));
    (void)services->stores.procedures->save_all(procedures);
  }

  // A new pathology, added to every kMergedEvery-th procedure.
  crypto::Uuid add_merged_pathology() {
    const crypto::Uuid id = bench::sample_id(round, 7);
    (void)services->stores.catalogs->save(
        catalog_item(CatalogKind::pathology, id, "Fusionnée " + std::to_string(round++)));
    std::vector<ProcedureEntry> changed;
    for (int n = 0; n < kProcedures; n += kMergedEvery) {
      ProcedureEntry entry = procedures[static_cast<std::size_t>(n)];
      entry.content.pathologies.back() = id;
      changed.push_back(std::move(entry));
    }
    (void)services->stores.procedures->save_all(changed);
    return id;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void ListCatalogRanked(benchmark::State& state) {
  const ProcedureLogServices& services = *fixture().services;
  const crypto::Uuid surgery_type = bench::sample_id(7, kSurgeryTypeKind);
  std::size_t listed = 0;
  for (auto _ : state) {
    auto items = query_catalog(services, CatalogKind::codification, false, {&surgery_type, 1});
    listed = items ? items->size() : 0;
    benchmark::DoNotOptimize(items);
  }
  state.counters["items"] = static_cast<double>(listed);
}

void MergeCatalogItem(benchmark::State& state) {
  Fixture& f = fixture();
  const crypto::Uuid target = bench::sample_id(0, kPathologyKind);
  std::uint32_t rewritten = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const crypto::Uuid source = f.add_merged_pathology();
    state.ResumeTiming();
    auto merged = merge_catalog_values(*f.services, source, target);
    rewritten = merged ? *merged : 0;
  }
  state.counters["procedures"] = rewritten;
}

BENCHMARK(ListCatalogRanked)->Unit(benchmark::kMillisecond);
BENCHMARK(MergeCatalogItem)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
