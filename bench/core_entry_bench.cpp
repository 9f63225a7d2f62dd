// Workloads of the procedure entry model over 5,000 journal rows (the
// sample procedures, priced, with one or two pathologies each) and a
// 300-item catalog index (pathologies with accented labels, surgery types,
// codifications):
//   SortByPatientPerComparison    the journal sort by patient, both keys
//                                 folded again at every comparison (the
//                                 baseline)
//   SortByPatientKeyed            the same order, each row's key folded once
//   SortByPathologyPerComparison  by pathology labels, resolved through the
//                                 index and folded at every comparison
//   SortByPathologyKeyed          the same order, each key read once
//   AssembleRecords               5,000 rows turned into records
//   ReadAndNormaliseInput         one input of 8 acts and 50 payments read,
//                                 normalised and checked for storage
// Goals: a sort under 30 ms, the records under 20 ms, one input under 20 µs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core_bench_fixture.h"
#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/domain/entry_input.h"
#include "modules/procedure_log/domain/entry_normalisation.h"
#include "modules/procedure_log/domain/list_orderings.h"
#include "modules/procedure_log/domain/procedure_record_assembly.h"

namespace {

using namespace tavrel::core;
using namespace tavrel::core::procedure_log;

// Shares no factor with the 7919 used in make_rows, which is what makes the numbers in the patient
// names distinct. A row count divisible by 7919 would give every name the same number.
constexpr int kRows = 5'000;
constexpr int kPathologies = 200;
constexpr int kSurgeryTypes = 50;
constexpr int kCodifications = 50;

// A fixed day, so that nothing computed from it changes with the day of the run. Building the rows
// and assembling the records both use it and so agree on the date.
const procedure_log::CalendarDate kToday{std::chrono::year{2025}, std::chrono::June,
                                         std::chrono::day{30}};

// Leaves the code unset; make_catalogs fills it in for codifications.
CatalogEntry item(const crypto::Uuid& id, CatalogKind kind, std::string label) {
  CatalogEntry entry;
  entry.id = id;
  entry.kind = kind;
  entry.label = std::move(label);
  return entry;
}

CatalogIndex make_catalogs() {
  std::vector<CatalogEntry> items;
  const char* const words[] = {"Hernie", "Éventration", "Cholécystite", "Appendicite", "Kyste"};
  for (int n = 0; n < kPathologies; ++n) {
    // The second argument, 6, must stay the one make_rows passes for its pathologies: the rows
    // hold only ids, and different ids would leave the sort by pathology without labels to
    // resolve.
    items.push_back(item(bench::sample_id(n, 6), CatalogKind::pathology,
                         std::string(words[n % 5]) + " " + std::to_string(n)));
  }
  for (int n = 0; n < kSurgeryTypes; ++n) {
    items.push_back(
        item(bench::sample_id(n, 3), CatalogKind::surgeryType, "Cure " + std::to_string(n)));
  }
  for (int n = 0; n < kCodifications; ++n) {
    CatalogEntry act =
        item(bench::sample_id(n, 4), CatalogKind::codification, "Acte " + std::to_string(n));
    // Counting from 100 keeps three digits for all fifty codes, HFFA100 to HFFA149, hence one
    // length.
    act.code = "HFFA" + std::to_string(100 + n);
    items.push_back(std::move(act));
  }
  return index_catalog_items(std::move(items));
}

std::vector<JournalRow> make_rows() {
  std::vector<JournalRow> rows;
  rows.reserve(kRows);
  for (int n = 0; n < kRows; ++n) {
    ProcedureEntry entry = bench::sample_procedure(n);
    // Scatters the names so that the sorts do not start from ordered rows: row 1 becomes "Éric
    // 2919", row 2 "eric 838". Odd rows get the accented capital form, so case and accents both
    // matter to the folded key.
    entry.content.last_name = (n % 2 ? "Éric " : "eric ") + std::to_string(n * 7919 % kRows);
    entry.content.pathologies = {bench::sample_id(n % kPathologies, 6)};
    // Every third row gets a second pathology seven places further on, wrapping at the end of the
    // catalog: row 198 holds pathologies 198 and 5.
    if (n % 3 == 0)
      entry.content.pathologies.push_back(bench::sample_id((n + 7) % kPathologies, 6));
    // Has to come before the entry is moved into the row below, since it reads the over-fee,
    // payments and settled state from that entry.
    PricingSummary pricing = summarize_payments(20'000 + n, entry.content.over_fee,
                                                entry.content.payments, entry.content.settled);
    rows.push_back(journal_row(std::move(entry), std::move(pricing), {}, kToday));
  }
  return rows;
}

const CatalogIndex& catalogs() {
  static const CatalogIndex index = make_catalogs();
  return index;
}

// Built once, at the first call, and shared by the sorts and the record assembly. Those reorder or
// empty their rows, so each round works on a copy.
const std::vector<JournalRow>& rows() {
  static const std::vector<JournalRow> all = make_rows();
  return all;
}

// The copy is taken with the clock stopped, and afresh each round: a second sort of the same
// vector would measure input already in order. Sorting 5,000 rows takes roughly 5,000 × 12 =
// 60,000 comparisons, each preparing two keys, against 5,000 keys in the keyed version.
void sort_per_comparison(benchmark::State& state, SortField field) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<JournalRow> copy = rows();
    state.ResumeTiming();
    std::stable_sort(copy.begin(), copy.end(), [field](const JournalRow& a, const JournalRow& b) {
      return compare_journal_rows(field, SortDirection::ascending, catalogs(), a, b);
    });
    benchmark::DoNotOptimize(copy.data());
  }
}

// Same copying and pausing as the baseline, so that the two figures differ only by the sort
// itself.
void sort_keyed(benchmark::State& state, SortField field) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<JournalRow> copy = rows();
    state.ResumeTiming();
    sort_journal_rows(copy, field, SortDirection::ascending, catalogs());
    benchmark::DoNotOptimize(copy.data());
  }
}

void SortByPatientPerComparison(benchmark::State& state) {
  sort_per_comparison(state, SortField::patient);
}
void SortByPatientKeyed(benchmark::State& state) { sort_keyed(state, SortField::patient); }
void SortByPathologyPerComparison(benchmark::State& state) {
  sort_per_comparison(state, SortField::pathology);
}
void SortByPathologyKeyed(benchmark::State& state) { sort_keyed(state, SortField::pathology); }

void AssembleRecords(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<JournalRow> copy = rows();
    state.ResumeTiming();
    std::vector<ProcedureRecord> records;
    records.reserve(copy.size());
    // Each row is moved into its record, which leaves the copy spent after one round. Records and
    // emptied rows are freed at the end of the body with the clock running, so the figure includes
    // that.
    for (JournalRow& row : copy) {
      records.push_back(assemble_procedure_record(std::move(row), catalogs(), kToday));
    }
    benchmark::DoNotOptimize(records.data());
  }
}

ProcedureInput make_input() {
  ProcedureEntry entry = bench::sample_procedure(42);
  EntryContent& c = entry.content;
  c.acts.clear();
  // Eight acts over five ids: acts 5, 6 and 7 repeat the ids of acts 0, 1 and 2.
  for (int n = 0; n < 8; ++n) {
    c.acts.push_back(EntryAct{
        bench::sample_id(n % 5, 4), 1, 0, {'K', 'J'}, AssociationCode::principal, std::nullopt});
  }
  c.payments.clear();
  for (int n = 0; n < 50; ++n) {
    // Ids run down from 50 to 1 while all payments share one date, and each text starts with two
    // spaces, so the input arrives neither in id order nor trimmed.
    c.payments.push_back(EntryPayment{bench::sample_id(50 - n, 5), c.surgery_date,
                                      "  virement " + std::to_string(n), 100 + n,
                                      PaymentKind::ccam});
  }
  c.dismissed_suggestions = {"abcd123", "EFGH456"};
  return entry_to_input(c);
}

void ReadAndNormaliseInput(benchmark::State& state) {
  // Inputs are consumed: copies are made in batches outside the timing, so
  // that pausing the clock does not weigh on every round.
  constexpr std::size_t kBatch = 1000;
  const ProcedureInput input = make_input();
  std::vector<ProcedureInput> batch;
  for (auto _ : state) {
    // True on the first round and then once every 1,000 rounds, so the cost of pausing is spread
    // over a whole batch.
    if (batch.empty()) {
      state.PauseTiming();
      batch.assign(kBatch, input);
      state.ResumeTiming();
    }
    tavrel::Expected<EntryContent, CoreError> read = input_to_entry(std::move(batch.back()));
    EntryContent content = normalize_procedure_input(std::move(*read));
    benchmark::DoNotOptimize(validate_entry_for_storage(content).has_value());
    benchmark::DoNotOptimize(content);
    // Drops the input just moved from; without this the next round would read the same emptied
    // input and the batch would never be refilled.
    batch.pop_back();
  }
}

BENCHMARK(SortByPatientPerComparison)->Unit(benchmark::kMillisecond);
BENCHMARK(SortByPatientKeyed)->Unit(benchmark::kMillisecond);
BENCHMARK(SortByPathologyPerComparison)->Unit(benchmark::kMillisecond);
BENCHMARK(SortByPathologyKeyed)->Unit(benchmark::kMillisecond);
BENCHMARK(AssembleRecords)->Unit(benchmark::kMillisecond);
// Microseconds, since the goal for one input is 20 µs; the others have goals in milliseconds.
BENCHMARK(ReadAndNormaliseInput)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Must precede the run, as the context is printed in the report's header before the first
  // result.
  benchmark::AddCustomContext("build", TAVREL_BUILD_FLAGS);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
