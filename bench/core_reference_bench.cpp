// Workloads of the reference holder over a store file in a temporary
// directory:
//   FirstUse         a new holder's first answer with nothing stored: the
//                    shipped snapshot decoded and its acts in force counted
//   DecodeOnly       baseline: decoding the shipped snapshot alone
//   CachedTake/8     current_reference on a warm holder from 8 threads at
//                    once; time per take
//   PriceEntries     price_entry_acts over 5,000 procedures of 3 acts (the
//                    second with two modifiers, the third a supplement), one
//                    thread, on a stored nomenclature with a grid, modifier
//                    and association rates and the supplements that the
//                    shipped reminder rules propose
//   CheckBillingOnly baseline: the engine's check_billing over the same
//                    5,000 sets of coded acts
// Goals: FirstUse 100 ms, a take under 1 µs, PriceEntries 400 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "ccam/billing/check_billing.h"
#include "ccam/queries/billing_profile.h"
#include "ccam/storage/builtin_snapshot.h"
#include "ccam/storage/nomenclature_snapshot.h"
#include "core_bench_fixture.h"
#include "foundation/storage/database.h"
#include "foundation/storage/sealed_store.h"
#include "foundation/storage/storage_key.h"
#include "modules/procedure_log/application/entry_pricing.h"
#include "modules/procedure_log/infrastructure/ccam/loaded_reference.h"
#include "modules/procedure_log/infrastructure/ccam/stored_ccam_reference.h"
#include "rules_fixture.h"

namespace {

using namespace tavrel::core;
using namespace tavrel::core::procedure_log;

constexpr int kProcedures = 5'000;
constexpr std::uint16_t kGrid = 7;

struct Store {
  bench::ScratchDir dir{"core-reference"};
  std::shared_ptr<Database> database = *open_database(dir.path() / kDatabaseFileName);
  SealedStore store() const {
    std::array<std::uint8_t, 32> master{};
    master.fill(0x42);
    return SealedStore(database, derive_storage_key(master));
  }
};

void FirstUse(benchmark::State& state) {
  Store files;
  for (auto _ : state) {
    state.PauseTiming();
    auto holder = std::make_unique<StoredCcamReference>(files.store());
    state.ResumeTiming();
    benchmark::DoNotOptimize(holder->reference_info());
    state.PauseTiming();
    holder.reset();
    state.ResumeTiming();
  }
}

void DecodeOnly(benchmark::State& state) {
  for (auto _ : state) {
    std::optional<tavrel::Expected<ccam::Nomenclature, ccam::CcamSnapshotError>> decoded;
    decoded.emplace(ccam::load_builtin_nomenclature());
    benchmark::DoNotOptimize(decoded);
    state.PauseTiming();
    decoded.reset();
    state.ResumeTiming();
  }
}

StoredCcamReference& warm_holder() {
  static Store* files = new Store;
  static StoredCcamReference* holder = [] {
    auto* made = new StoredCcamReference(files->store());
    (void)made->current_reference();
    return made;
  }();
  return *holder;
}

void CachedTake(benchmark::State& state) {
  StoredCcamReference& holder = warm_holder();
  for (auto _ : state) benchmark::DoNotOptimize(holder.current_reference());
}

ccam::Nomenclature pricing_nomenclature() {
  using namespace ccam::fixture;
  NomenclatureFixture f;
  f.version_date(ccam::make_date(2027, 1, 1));
  f.chapter(1, std::nullopt, "19").chapter(2, 1, "19.02").chapter(3, 2, "19.02.03");
  VersionSpec main;
  main.activities = {
      ActivitySpec{1, "FJ", {PhaseSpec{0, {{kGrid, 10000}}}}, {{"ZZZZ001", 1}, {"ZZZZ002", 1}}}};
  VersionSpec second;
  second.activities = {ActivitySpec{1, "FJU", {PhaseSpec{0, {{kGrid, 8000}}}}}};
  VersionSpec supplement;
  supplement.kind = ccam::ActKind::kComplementary;
  supplement.chapter = 3;
  supplement.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, 2000}}}}}};
  f.act("AAAA001", {main})
      .act("AAAA002", {second})
      .act("ZZZZ001", {supplement})
      .act("ZZZZ002", {supplement});
  ccam::RuleTables& r = f.rules();
  r.grid_assignments[{32, ccam::kAllBeneficiariesContext}] = {always<std::uint16_t>(kGrid)};
  const std::uint32_t rates[] = {1000, 500, 750, 1000};
  for (std::uint8_t code = 1; code <= 4; ++code) {
    r.association_rates[{official(code), kGrid}] = {always<std::uint32_t>(rates[code - 1])};
  }
  r.complementary_rates[kGrid] = {always<std::uint32_t>(800)};
  const auto rate = [](std::uint32_t per_mille, std::int64_t amount) {
    return std::vector<ccam::ModifierRate>{ccam::ModifierRate{
        ccam::make_date(2020, 1, 1), std::nullopt, ccam::make_shared_text("m"), per_mille, amount}};
  };
  r.modifier_rates[{mc('F'), kGrid}] = rate(1200, 0);
  r.modifier_rates[{mc('J'), kGrid}] = rate(1000, 1500);
  r.modifier_rates[{mc('U'), kGrid}] = rate(1500, 0);
  r.modifier_combinations[{mc('F'), mc('J')}] = {
      ccam::DateSpan{ccam::make_date(2020, 1, 1), std::nullopt}};
  r.max_modifiers = {always<std::uint8_t>(3)};
  return f.build();
}

struct Priced {
  Store files;
  std::unique_ptr<StoredCcamReference> holder;
  CatalogIndex catalogs;
  std::vector<EntryContent> procedures;

  Priced() {
    (void)put_sealed_setting(files.store(), kReferenceSnapshotSetting,
                             ccam::encode_nomenclature(pricing_nomenclature()));
    holder = std::make_unique<StoredCcamReference>(files.store());
    (void)holder->current_reference();
    const char* codes[] = {"AAAA001", "AAAA002", "ZZZZ001"};
    std::vector<CatalogEntry> items;
    for (int i = 0; i < 3; ++i) {
      CatalogEntry item;
      item.id = bench::sample_id(i, 4);
      item.kind = CatalogKind::codification;
      item.label = codes[i];
      item.code = codes[i];
      items.push_back(item);
    }
    catalogs = index_catalog_items(items);
    for (int n = 0; n < kProcedures; ++n) {
      EntryContent content;
      content.surgery_date = ccam::make_date(2026, 1 + n % 12, 1 + n % 28);
      content.over_fee = 5000 + n;
      for (int i = 0; i < 3; ++i) {
        EntryAct act;
        act.codification_id = bench::sample_id(i, 4);
        if (i == 1) act.modifiers = {'F', 'J'};
        content.acts.push_back(act);
      }
      procedures.push_back(std::move(content));
    }
  }
};

Priced& priced() {
  static Priced* made = new Priced;
  return *made;
}

const BillingProfile kSurgeon{Specialty::surgeryObstetrics, ConventionSector::one,
                              PracticeOption::none};

void PriceEntries(benchmark::State& state) {
  Priced& p = priced();
  const PricingContext context{p.catalogs, *p.holder, kSurgeon};
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const EntryContent& procedure : p.procedures) {
      sum += price_entry_acts(context, procedure).total.value_or(0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["procedures"] = kProcedures;
}

void CheckBillingOnly(benchmark::State& state) {
  Priced& p = priced();
  const std::shared_ptr<const LoadedReference> reference = p.holder->current_reference();
  std::vector<ccam::BillingInput> inputs;
  for (const EntryContent& procedure : p.procedures) {
    ccam::BillingInput input;
    input.date = procedure.surgery_date;
    input.grid = kGrid;
    const char* codes[] = {"AAAA001", "AAAA002", "ZZZZ001"};
    for (int i = 0; i < 3; ++i) {
      ccam::CodedAct act{*ccam::parse_act_code(codes[i]), {}, {}, {}, {}, {}};
      if (i == 1) act.modifiers = {ccam::fixture::mc('F'), ccam::fixture::mc('J')};
      input.acts.push_back(act);
    }
    inputs.push_back(std::move(input));
  }
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const ccam::BillingInput& input : inputs) {
      sum += ccam::check_billing(reference->nomenclature, input).total;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["procedures"] = kProcedures;
}

BENCHMARK(FirstUse)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(DecodeOnly)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(CachedTake)->Threads(8)->Unit(benchmark::kNanosecond);
BENCHMARK(PriceEntries)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CheckBillingOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
