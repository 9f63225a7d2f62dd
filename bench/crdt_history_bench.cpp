// The engine on a long history, shaped like a five-year logbook's: 6,000
// records, each a map with a text typed in 20 autosaves of about 15
// characters (120,000 changes), under one actor.
//   history_memory       heap bytes per change (mallinfo2) of a history of
//                        120,000 changes without ops, so that only the
//                        history is measured, not the op set; and of the
//                        loaded long document as a whole
//   chunk_bytes          the change chunks' bytes, per change and per
//                        character of text typed
//   first_sync           an empty peer pulling the long document until
//                        both sides are quiet
//   second_device_merge  a copy to which a second device added a tenth as
//                        many records again (12,000 changes) meeting the
//                        original for the first time
//   small_change_sync    the messages after each of 20 small changes on
//                        one side of two synced copies, until quiet
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "crdt/crdt.h"
#include "sync_to_quiet.h"

namespace {

using crdt::Document;
using crdt::ObjId;

const crdt::ActorId kActorA(16, 0xa1);
const crdt::ActorId kActorB(16, 0xb2);
constexpr int kRecords = 6000;
constexpr int kAutosaves = 20;
constexpr int kCharsPerSave = 15;

std::size_t heap_bytes() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

std::string typed(int record, int save) {
  std::string s = "r" + std::to_string(record) + "s" + std::to_string(save) + " ";
  while (s.size() < kCharsPerSave) s += 'x';
  return s;
}

// Records are typed in turn, a few at a time, as days of several
// procedures would be.
const std::vector<std::uint8_t>& long_save() {
  static const std::vector<std::uint8_t> save = [] {
    Document doc(kActorA);
    std::vector<ObjId> notes(kRecords);
    std::vector<std::size_t> length(kRecords, 0);
    std::int64_t time = 1600000000000;
    for (int base = 0; base < kRecords; base += 4) {
      for (int save_no = 0; save_no < kAutosaves; ++save_no) {
        for (int r = base; r < base + 4 && r < kRecords; ++r) {
          auto tx = doc.transaction();
          if (save_no == 0) {
            const ObjId rec =
                tx.put_object(ObjId::root(), "p" + std::to_string(r), crdt::ObjType::kMap).value();
            notes[r] = tx.put_object(rec, "notes", crdt::ObjType::kText).value();
          }
          const std::string text = typed(r, save_no);
          (void)tx.splice_text(notes[r], length[r], 0, text);
          length[r] += text.size();
          tx.commit(time += 30000);
        }
      }
    }
    return doc.save();
  }();
  return save;
}

void BM_HistoryMemory(benchmark::State& state) {
  constexpr int kChanges = 120000;
  // Change chunks without ops, each on the one before, every 50th with a
  // message; applied in batches as a sync would bring them.
  std::vector<std::vector<std::vector<std::uint8_t>>> batches(kChanges / 1000);
  crdt::ChangeHash last{};
  std::size_t chunk_bytes = 0;
  for (int i = 0; i < kChanges; ++i) {
    crdt::Change c;
    c.actor = kActorA;
    c.seq = static_cast<std::uint64_t>(i) + 1;
    c.start_op = 1;
    c.time = 1600000000000 + i;
    if (i % 50 == 0) c.message = "autosave";
    if (i > 0) c.deps.push_back(last);
    auto bytes = crdt::encode_change(c);
    last = crdt::hash_of_chunk(bytes);
    chunk_bytes += bytes.size();
    batches[i / 1000].push_back(std::move(bytes));
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<Document> doc;
    const std::size_t before = heap_bytes();
    doc.emplace(kActorB);
    state.ResumeTiming();
    for (const auto& b : batches)
      if (!doc->apply_changes(b)) std::abort();
    state.PauseTiming();
    const std::size_t after = heap_bytes();
    state.counters["bytes_per_change"] = static_cast<double>(after - before) / kChanges;
    state.counters["chunk_bytes_per_change"] = static_cast<double>(chunk_bytes) / kChanges;
    doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_LongDocumentLoad(benchmark::State& state) {
  const auto& save = long_save();
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<Document> doc;
    const std::size_t before = heap_bytes();
    state.ResumeTiming();
    doc.emplace(Document::load(save, kActorA).value());
    state.PauseTiming();
    const std::size_t after = heap_bytes();
    const auto changes = static_cast<double>(doc->get_changes().size());
    std::size_t chunk_bytes = 0;
    for (const auto& c : doc->get_changes_since({})) chunk_bytes += c.size();
    state.counters["changes"] = changes;
    state.counters["bytes_per_change"] = static_cast<double>(after - before) / changes;
    state.counters["chunk_bytes_per_change"] = static_cast<double>(chunk_bytes) / changes;
    state.counters["chunk_bytes_per_char"] =
        static_cast<double>(chunk_bytes) / (kRecords * kAutosaves * kCharsPerSave);
    doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LongDocumentLoad)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The documents of a run are made and freed outside the timing.
void BM_FirstSync(benchmark::State& state) {
  std::optional<Document> full, empty;
  for (auto _ : state) {
    state.PauseTiming();
    full.reset();
    empty.reset();
    full.emplace(Document::load(long_save(), kActorA).value());
    empty.emplace(kActorB);
    crdt::SyncState sp, sq;
    state.ResumeTiming();
    state.counters["rounds"] = bench::sync_to_quiet(*full, *empty, sp, sq);
    state.PauseTiming();
    if (empty->heads() != full->heads()) std::abort();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstSync)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_SecondDeviceMerge(benchmark::State& state) {
  std::optional<Document> p, q;
  for (auto _ : state) {
    state.PauseTiming();
    p.reset();
    q.reset();
    p.emplace(Document::load(long_save(), kActorA).value());
    q.emplace(Document::load(long_save(), kActorB).value());
    for (int r = 0; r < kRecords / 10; ++r) {
      ObjId notes;
      for (int save_no = 0; save_no < kAutosaves; ++save_no) {
        auto tx = q->transaction();
        if (save_no == 0) {
          const ObjId rec =
              tx.put_object(ObjId::root(), "q" + std::to_string(r), crdt::ObjType::kMap).value();
          notes = tx.put_object(rec, "notes", crdt::ObjType::kText).value();
        }
        (void)tx.splice_text(notes, save_no * kCharsPerSave, 0, typed(r, save_no));
        tx.commit(1700000000000 + r * 100 + save_no);
      }
    }
    crdt::SyncState sp, sq;
    state.ResumeTiming();
    state.counters["rounds"] = bench::sync_to_quiet(*p, *q, sp, sq);
    state.PauseTiming();
    if (p->heads() != q->heads()) std::abort();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SecondDeviceMerge)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_SmallChangeSync(benchmark::State& state) {
  constexpr int kEdits = 20;
  std::optional<Document> p, q;
  for (auto _ : state) {
    state.PauseTiming();
    p.reset();
    q.reset();
    p.emplace(Document::load(long_save(), kActorA).value());
    q.emplace(Document::load(long_save(), kActorB).value());
    crdt::SyncState sp, sq;
    bench::sync_to_quiet(*p, *q, sp, sq);
    const ObjId notes = p->get(p->get(ObjId::root(), "p0").value()->id, "notes").value()->id;
    std::size_t length = p->length(notes).value();
    state.ResumeTiming();
    for (int i = 0; i < kEdits; ++i) {
      auto tx = p->transaction();
      (void)tx.splice_text(notes, length, 0, "a");
      ++length;
      tx.commit(1800000000000 + i);
      bench::sync_to_quiet(*p, *q, sp, sq);
    }
    state.PauseTiming();
    if (p->heads() != q->heads()) std::abort();
    state.ResumeTiming();
  }
  state.counters["edits"] = kEdits;
}
BENCHMARK(BM_SmallChangeSync)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
