// Workloads, on a new store file in a temporary directory:
//   FieldEdit       2,000 edits, each one string field of one record among
//                   5,000 (records of 12 fields, each made by its own
//                   change), through the edit sequence: commit, one sealed
//                   chunk, and from 32 chunks on the full save built by the
//                   worker thread and stored by a later write in place of
//                   the chunks it covers. Counters: p50/p99 of all edits
//                   (ns), p99 of the edits that wrote a chunk only, the mean
//                   of the writes that stored a full save, the chunk size,
//                   and how many writes found the chunks full and waited for
//                   the worker or built the full save themselves.
//   PacedFieldEdit  the same edits 2 ms apart (far quicker than a hand, but
//                   not a loop), so that the worker ends before the cap: what
//                   the full save costs an edit once nothing waits for it.
//   BareCommit      the same number of plain SQLite commits of one row of the
//                   same sealed chunk size into an identical WITHOUT ROWID
//                   table, one transaction each, same journal settings.
//   Reopen          open_document of that document stored as a full save
//                   plus 63 chunks (20 reopenings; p50/p99 in ns).
// Goal: FieldEdit p99 under 5 ms and within 2x of BareCommit. Each runs 5
// times; a table of the medians with the ratios to BareCommit follows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bare_sqlite_table.h"
#include "core_bench_fixture.h"
#include "foundation/crdt/doc_values.h"
#include "foundation/documents/background_save.h"
#include "foundation/documents/document_generations.h"
#include "foundation/documents/document_handle.h"
#include "foundation/documents/document_persistence.h"
#include "foundation/documents/edit_document.h"
#include "foundation/storage/database.h"
#include "foundation/storage/sealed_store.h"
#include "foundation/storage/storage_key.h"
#include "reference_table.h"

namespace {

using tavrel::core::Bytes;
using tavrel::core::DocumentError;
using tavrel::core::SealedStore;

constexpr int kRecords = 5'000;
constexpr int kFields = 12;
constexpr int kEdits = 2'000;
constexpr std::string_view kName = "procedure_log.entries";

using tavrel::core::bench::ScratchDir;

double percentile(std::vector<double> nanos, int p) {
  if (nanos.empty()) return 0;
  std::sort(nanos.begin(), nanos.end());
  return nanos[std::min(nanos.size() - 1, nanos.size() * p / 100)];
}

SealedStore make_store(const std::shared_ptr<tavrel::core::Database>& database) {
  std::array<std::uint8_t, 32> master{};
  master.fill(0x5A);
  return SealedStore(database, tavrel::core::derive_storage_key(master));
}

std::string record_id(int i) { return "0000000-record-" + std::to_string(100000 + i); }

// The 5,000 records, one change each, stored as one full save.
void store_records(const SealedStore& store) {
  crdt::Document doc(crdt::ActorId(16, 0x11));
  for (int r = 0; r < kRecords; ++r) {
    crdt::Transaction tx = doc.transaction();
    auto record = tx.put_object(crdt::ObjId::root(), record_id(r), crdt::ObjType::kMap);
    if (!record) std::abort();
    for (int f = 0; f < kFields; ++f)
      if (!tx.put(*record, "field_" + std::to_string(f),
                  crdt::ScalarValue::str("value of field " + std::to_string(f))))
        std::abort();
    tx.commit(1'700'000'000'000 + r);
  }
  if (!tavrel::core::store_document_snapshot(store, kName, doc.save())) std::abort();
}

tavrel::core::DocumentHandle open_handle(const SealedStore& store) {
  auto state = tavrel::core::open_document(kName, store.clone(), crdt::ActorId(16, 0x11));
  if (!state) std::abort();
  return {std::string(kName), std::make_shared<tavrel::core::GuardedDocument>(std::move(*state)),
          tavrel::core::ChangeSender::make_channel(256)};
}

void edit_field(const tavrel::core::DocumentHandle& handle, int i) {
  const std::string id = record_id((i * 7919) % kRecords);
  const std::string value = "edited " + std::to_string(i);
  auto done = tavrel::core::edit_document(
      handle,
      [&](const crdt::Document& doc,
          crdt::Transaction& tx) -> tavrel::Expected<void, DocumentError> {
        auto record = tavrel::core::read_doc_map(doc, crdt::ObjId::root(), id);
        if (!record || !*record) std::abort();
        return tavrel::core::write_doc_string(doc, tx, **record, "field_3", value);
      });
  if (!done || !*done) std::abort();
}

std::uint64_t chunk_count(tavrel::core::Database& database) {
  auto read = database.begin_read();
  auto range = read->chunk_range(kName);
  return range ? range->first : 0;
}

std::size_t last_chunk_size(tavrel::core::Database& database) {
  auto read = database.begin_read();
  auto chunks = read->chunks(kName);
  if (!chunks || chunks->empty()) return 0;
  return chunks->back().value.size();
}

// Between two paced edits (outside the timed part).
constexpr auto kPacedGap = std::chrono::milliseconds(2);

void run_field_edits(benchmark::State& state, std::chrono::milliseconds gap) {
  for (auto _ : state) {
    ScratchDir dir;
    auto database = *tavrel::core::open_database(dir.path() / "orvane.sqlite3");
    const SealedStore store = make_store(database);
    store_records(store);
    auto handle = open_handle(store);
    std::vector<double> all;
    std::vector<double> chunk_only;
    std::vector<double> full_saves;
    std::size_t chunk_size = 0;
    const auto counts_before = tavrel::core::background_save_counts();
    for (int i = 0; i < kEdits; ++i) {
      // The gap is spun, not slept: a sleeping virtual processor can take
      // milliseconds to be woken, which would be measured as the edit's.
      const auto resume = std::chrono::steady_clock::now() + gap;
      while (std::chrono::steady_clock::now() < resume) {
      }
      const auto stored_before = tavrel::core::background_save_counts();
      const auto start = std::chrono::steady_clock::now();
      edit_field(handle, i);
      const double ns =
          std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
              .count();
      all.push_back(ns);
      const auto stored_after = tavrel::core::background_save_counts();
      if (stored_after.committed != stored_before.committed ||
          stored_after.built_in_line != stored_before.built_in_line) {
        full_saves.push_back(ns);
      } else {
        chunk_only.push_back(ns);
        if (chunk_size == 0) chunk_size = last_chunk_size(*database);
      }
    }
    state.counters["p50_ns"] = percentile(all, 50);
    state.counters["p99_ns"] = percentile(all, 99);
    state.counters["chunk_p99_ns"] = percentile(chunk_only, 99);
    state.counters["full_save_mean_ns"] =
        full_saves.empty() ? 0
                           : std::accumulate(full_saves.begin(), full_saves.end(), 0.0) /
                                 static_cast<double>(full_saves.size());
    state.counters["sealed_chunk_bytes"] = static_cast<double>(chunk_size);
    const auto counts = tavrel::core::background_save_counts();
    state.counters["worker_saves"] =
        static_cast<double>(counts.committed - counts_before.committed);
    state.counters["waited"] = static_cast<double>(counts.waited - counts_before.waited);
    state.counters["built_in_line"] =
        static_cast<double>(counts.built_in_line - counts_before.built_in_line);
  }
}

void FieldEdit(benchmark::State& state) { run_field_edits(state, std::chrono::milliseconds(0)); }
void PacedFieldEdit(benchmark::State& state) { run_field_edits(state, kPacedGap); }

// The sealed size of one field edit's chunk, measured as FieldEdit does.
std::size_t measured_chunk_size() {
  ScratchDir dir;
  auto database = *tavrel::core::open_database(dir.path() / "orvane.sqlite3");
  const SealedStore store = make_store(database);
  store_records(store);
  auto handle = open_handle(store);
  edit_field(handle, 1);
  return last_chunk_size(*database);
}

void BareCommit(benchmark::State& state) {
  const Bytes value(measured_chunk_size(), 0x42);
  for (auto _ : state) {
    ScratchDir dir;
    tavrel::core::bench::BareTable table(
        dir.path() / "bare.sqlite3",
        "CREATE TABLE document_chunks (name TEXT NOT NULL, chunk BLOB NOT NULL, value BLOB NOT "
        "NULL, PRIMARY KEY (name, chunk)) WITHOUT ROWID",
        "INSERT INTO document_chunks (name, chunk, value) VALUES (?1, ?2, ?3)");
    std::vector<double> nanos;
    for (int i = 0; i < kEdits; ++i) {
      std::uint8_t number[8] = {};
      for (int b = 0; b < 8; ++b) number[7 - b] = static_cast<std::uint8_t>(i >> (8 * b));
      const auto start = std::chrono::steady_clock::now();
      table.insert_one([&](sqlite3_stmt* insert) {
        sqlite3_bind_text(insert, 1, kName.data(), static_cast<int>(kName.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 2, number, 8, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
      });
      nanos.push_back(
          std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
              .count());
    }
    state.counters["p50_ns"] = percentile(nanos, 50);
    state.counters["p99_ns"] = percentile(nanos, 99);
    state.counters["sealed_chunk_bytes"] = static_cast<double>(value.size());
  }
}

void Reopen(benchmark::State& state) {
  for (auto _ : state) {
    ScratchDir dir;
    auto database = *tavrel::core::open_database(dir.path() / "orvane.sqlite3");
    const SealedStore store = make_store(database);
    store_records(store);
    {
      // The 63 chunks go straight into the store: through the edit sequence
      // the worker would replace them with a full save.
      auto doc = tavrel::core::load_document(store, kName, crdt::ActorId(16, 0x11));
      if (!doc) std::abort();
      for (int i = 0; i < 63; ++i) {
        crdt::Transaction tx = doc->transaction();
        auto record =
            tavrel::core::read_doc_map(*doc, crdt::ObjId::root(), record_id((i * 7919) % kRecords));
        if (!record || !*record) std::abort();
        if (!tavrel::core::write_doc_string(*doc, tx, **record, "field_3",
                                            "edited " + std::to_string(i)))
          std::abort();
        tx.commit(1'700'000'100'000 + i);
        if (!tavrel::core::append_document_chunk(store, kName, doc->save_incremental()))
          std::abort();
      }
    }
    if (chunk_count(*database) != 63) std::abort();
    std::vector<double> nanos;
    for (int i = 0; i < 20; ++i) {
      const auto start = std::chrono::steady_clock::now();
      auto opened = tavrel::core::open_document(kName, store.clone(), crdt::ActorId(16, 0x11));
      if (!opened) std::abort();
      nanos.push_back(
          std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
              .count());
    }
    state.counters["p50_ns"] = percentile(nanos, 50);
    state.counters["p99_ns"] = percentile(nanos, 99);
  }
}

}  // namespace

BENCHMARK(BareCommit)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(FieldEdit)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PacedFieldEdit)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Reopen)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

void print_load(const char* when) {
  char line[128] = {};
  if (FILE* f = fopen("/proc/loadavg", "r")) {
    if (!fgets(line, sizeof line, f)) line[0] = 0;
    fclose(f);
  }
  std::printf("load average %s: %s", when, line[0] ? line : "unknown\n");
}

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  print_load("before");
  tavrel::bench::MedianCollector runs;
  benchmark::RunSpecifiedBenchmarks(&runs);
  benchmark::Shutdown();
  print_load("after");
  auto ms = [&](const char* bench, const char* counter) -> std::optional<double> {
    auto v = runs.counter(bench, counter);
    if (!v) return std::nullopt;
    return *v / 1e6;
  };
  using tavrel::bench::Row;
  // The rows both edit runs print, beside the bare commit.
  auto edit_rows = [&](const char* bench) {
    return std::vector<Row>{
        Row{"p50", ms(bench, "p50_ns"), ms("BareCommit", "p50_ns"), "ms"},
        Row{"p99 (all edits)", ms(bench, "p99_ns"), ms("BareCommit", "p99_ns"), "ms"},
        Row{"p99 of chunk-only edits", ms(bench, "chunk_p99_ns"), ms("BareCommit", "p99_ns"), "ms"},
        Row{"mean of full-save edits", ms(bench, "full_save_mean_ns"), ms("BareCommit", "p50_ns"),
            "ms"},
        Row{"worker saves stored", runs.counter(bench, "worker_saves"), std::nullopt, ""},
        Row{"edits that waited at the cap", runs.counter(bench, "waited"), std::nullopt, ""}};
  };
  std::vector<Row> back_to_back = edit_rows("FieldEdit");
  back_to_back.push_back(Row{"edits that saved in line", runs.counter("FieldEdit", "built_in_line"),
                             std::nullopt, ""});
  back_to_back.push_back(
      Row{"reopen with 63 chunks p50", ms("Reopen", "p50_ns"), std::nullopt, "ms"});
  tavrel::bench::print_rows(
      "one field edit beside a bare SQLite commit of its chunk (medians of 5; goal: p99 < 5 ms):",
      back_to_back, "bare commit");
  tavrel::bench::print_rows(
      "the same edits 2 ms apart (medians of 5):", edit_rows("PacedFieldEdit"), "bare commit");
  return 0;
}
