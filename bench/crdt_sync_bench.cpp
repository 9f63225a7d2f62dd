// Sync protocol timings: an empty peer pulling a document of 100,000
// operations (1,000 changes of 100 puts), and one concurrent change on each
// side of that document until both are quiet. After ours, the reference
// engine's medians of 5 runs on the same scenarios (sync_bench.mjs; set
// CRDT_BENCH_NO_REFERENCE to skip), and the ratios of our medians to them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "crdt/crdt.h"
#include "reference_table.h"
#include "sync_to_quiet.h"

namespace {

const crdt::ActorId kActorA(16, 0xaa);
const crdt::ActorId kActorB(16, 0xbb);

const std::vector<std::uint8_t>& source_save() {
  static const std::vector<std::uint8_t> save = [] {
    crdt::Document doc(kActorA);
    for (int c = 0; c < 1000; ++c) {
      auto tx = doc.transaction();
      for (int i = 0; i < 100; ++i) {
        const int n = c * 100 + i;
        std::string key = "k";  // (not "k" + ...: a false g++ 12 -Wrestrict alarm)
        key += std::to_string(n % 5000);
        (void)tx.put(crdt::ObjId::root(), key, crdt::ScalarValue::integer(n));
      }
      tx.commit(c);
    }
    return doc.save();
  }();
  return save;
}

int to_quiet(crdt::Document& p, crdt::Document& q) {
  crdt::SyncState sp, sq;
  return bench::sync_to_quiet(p, q, sp, sq, 100);
}

// The documents of a run are freed outside the timing, as the reference's
// are (by its garbage collector, after its timing).
void BM_EmptyPeerPulls100kOps(benchmark::State& state) {
  std::optional<crdt::Document> full, empty;
  for (auto _ : state) {
    state.PauseTiming();
    full.reset();
    empty.reset();
    full.emplace(std::move(crdt::Document::load(source_save(), kActorA).value()));
    empty.emplace(kActorB);
    state.ResumeTiming();
    state.counters["rounds"] = to_quiet(*full, *empty);
    if (empty->heads() != full->heads()) std::abort();
  }
}
BENCHMARK(BM_EmptyPeerPulls100kOps)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_OneConcurrentChangeEachSide(benchmark::State& state) {
  std::optional<crdt::Document> p, q;
  for (auto _ : state) {
    state.PauseTiming();
    p.reset();
    q.reset();
    p.emplace(std::move(crdt::Document::load(source_save(), kActorA).value()));
    q.emplace(std::move(crdt::Document::load(source_save(), kActorB).value()));
    for (auto* d : {&*p, &*q}) {
      auto tx = d->transaction();
      (void)tx.put(crdt::ObjId::root(), d == &*p ? "p" : "q", crdt::ScalarValue::integer(1));
      tx.commit(1);
    }
    state.ResumeTiming();
    state.counters["rounds"] = to_quiet(*p, *q);
    if (p->heads() != q->heads()) std::abort();
  }
}
BENCHMARK(BM_OneConcurrentChangeEachSide)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  tavrel::bench::MedianCollector ours;
  benchmark::RunSpecifiedBenchmarks(&ours);
  benchmark::Shutdown();
  if (std::getenv("CRDT_BENCH_NO_REFERENCE")) return 0;
  const auto reference_out =
      tavrel::bench::run_output(tavrel::bench::reference_command(CRDT_SYNC_REFERENCE_BENCH));
  if (!reference_out) return 1;
  std::cout << "reference engine, medians of 5 runs in ms: " << *reference_out << std::flush;
  const auto ref = tavrel::bench::json_numbers(*reference_out);
  auto theirs = [&](const char* key) -> std::optional<double> {
    auto it = ref.find(key);
    if (it == ref.end()) return std::nullopt;
    return it->second;
  };
  using tavrel::bench::Row;
  tavrel::bench::print_rows(
      "ours beside the reference (medians of 5):",
      {Row{"pull (empty peer, 100k ops)", ours.median("BM_EmptyPeerPulls100kOps"), theirs("pull"),
           "ms"},
       Row{"one concurrent change each", ours.median("BM_OneConcurrentChangeEachSide"),
           theirs("concurrent"), "ms"}});
  return 0;
}
