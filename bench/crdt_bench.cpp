// Benchmarks of the CRDT engine, with the reference engine's times on the
// same workloads (node, medians of 5 runs) printed after ours:
//   build                 10,000 commits of 10 puts into 1,000 record maps
//   save / load           full save and load of that document (load
//                         rebuilds and checks every change hash)
//   commit_incremental    one put, commit and incremental save (x1000)
//   load_with_63_chunks   load of the full save plus 63 incremental saves
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "crdt/document.h"

namespace {

using crdt::Document;
using crdt::ObjId;
using crdt::ScalarValue;

constexpr int kChanges = 10000;
const crdt::ActorId kActor(16, 0xa1);

Document build() {
  Document doc(kActor);
  std::vector<ObjId> recs(1000);
  std::vector<bool> made(1000, false);
  char key[32], value[48];
  for (int c = 0; c < kChanges; ++c) {
    auto tx = doc.transaction();
    const int r = c % 1000;
    if (!made[r]) {
      std::snprintf(key, sizeof key, "rec-%d", r);
      recs[r] = tx.put_object(ObjId::root(), key, crdt::ObjType::kMap).value();
      made[r] = true;
    }
    for (int k = 0; k < 10; ++k) {
      std::snprintf(key, sizeof key, "field_%d", k);
      std::snprintf(value, sizeof value, "v%d-%d", c, k);
      (void)tx.put(recs[r], key, ScalarValue::str(value));
    }
    tx.commit(1700000000000 + c);
  }
  return doc;
}

const std::vector<std::uint8_t>& saved() {
  static const std::vector<std::uint8_t> bytes = [] {
    Document d = build();
    return d.save();
  }();
  return bytes;
}

void BM_Build(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(build());
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_Save(benchmark::State& state) {
  Document doc = build();
  for (auto _ : state) benchmark::DoNotOptimize(doc.save());
  state.counters["bytes"] = static_cast<double>(doc.save().size());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_Load(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Document::load(saved(), kActor));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_CommitIncrementalX1000(benchmark::State& state) {
  Document doc = Document::load(saved(), kActor).value();
  const ObjId rec = doc.get(ObjId::root(), "rec-1").value()->id;
  int i = 0;
  char value[32];
  for (auto _ : state) {
    for (int n = 0; n < 1000; ++n) {
      auto tx = doc.transaction();
      std::snprintf(value, sizeof value, "edit %d", i++);
      (void)tx.put(rec, "field_0", ScalarValue::str(value));
      tx.commit(1800000000000);
      benchmark::DoNotOptimize(doc.save_incremental());
    }
  }
}
BENCHMARK(BM_CommitIncrementalX1000)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_LoadWith63Chunks(benchmark::State& state) {
  Document base = Document::load(saved(), kActor).value();
  const ObjId rec = base.get(ObjId::root(), "rec-1").value()->id;
  std::vector<std::vector<std::uint8_t>> chunks;
  char value[32];
  for (int n = 0; n < 63; ++n) {
    auto tx = base.transaction();
    std::snprintf(value, sizeof value, "chunk %d", n);
    (void)tx.put(rec, "field_1", ScalarValue::str(value));
    tx.commit(1800000000000 + n);
    chunks.push_back(base.save_incremental());
  }
  for (auto _ : state) {
    Document d = Document::load(saved(), kActor).value();
    for (const auto& c : chunks) (void)d.load_incremental(c);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_LoadWith63Chunks)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (std::getenv("CRDT_BENCH_NO_REFERENCE")) return 0;
  std::printf("\nreference engine (@automerge/automerge, node), medians of 5 runs in ms:\n");
  std::fflush(stdout);
  const std::string cmd = "AUTOMERGE_ENTRY='" + std::string(TAVREL_NODE_MODULES) +
                          "/@automerge/automerge/dist/mjs/entrypoints/fullfat_node.js' node " +
                          CRDT_REFERENCE_BENCH;
  return std::system(cmd.c_str()) == 0 ? 0 : 1;
}
