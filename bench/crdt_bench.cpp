// Benchmarks of the CRDT engine, with the reference engine's times on the
// same workloads (node, medians of 5 runs) printed after ours, with the
// ratios:
//   build                 10,000 commits of 10 puts into 1,000 record maps
//   save / load           full save and load of that document (load
//                         rebuilds and checks every change hash)
//   commit_incremental    one put, commit and incremental save (x1000)
//   load_with_63_chunks   load of the full save plus 63 incremental saves
//   deflate               the save's columns through zlib (level 1, the
//                         former compressor) and through libdeflate (the
//                         engine's), with the bytes each gives
// and the peak resident memory of a fresh process loading the save, then
// saving the document again, for both engines.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "chunk.h"
#include "column_layout.h"
#include "crdt/document.h"
#include "reference_table.h"

namespace {

using crdt::Document;
using crdt::ObjId;
using crdt::ScalarValue;

// Times the engine on one fixed synthetic document and sets the figures beside those of a
// reference program. build() makes the document and saved() caches its bytes, from which the load,
// edit and deflate benchmarks start, while the build and save ones call build() themselves. main
// runs the benchmarks into a collector and later looks up the medians and counters by benchmark
// name, so a renamed benchmark needs its table row changed too. Memory is measured last, by
// starting this same program again on the save written to a temporary file.
constexpr int kChanges = 10000;
const crdt::ActorId kActor(16, 0xa1);

// Actor, keys, values and times are all fixed, so each call replays the same edits. The changes go
// round the records: c = 2345 falls on record 345, its third visit after 345 and 1345, and
// overwrites field_0 to field_9 with v2345-0 to v2345-9. Each record is thus written ten times,
// and most of the history is overwritten values.
Document build() {
  Document doc(kActor);
  std::vector<ObjId> recs(1000);
  std::vector<bool> made(1000, false);
  char key[32], value[48];
  for (int c = 0; c < kChanges; ++c) {
    auto tx = doc.transaction();
    const int r = c % 1000;
    // Only the first 1,000 changes create a map, which gives them one operation more than the
    // rest. Later rounds need the id kept in recs, since a second put_object on the key would
    // replace the record instead of adding to its history.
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

// Built on the first call and kept until exit; later calls return the same bytes by reference.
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
// One iteration per repetition makes each of the five samples a single whole build.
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
  // Record 1 exists because change 1 of build() creates it. The id is looked up once, outside the
  // timed loop.
  const ObjId rec = doc.get(ObjId::root(), "rec-1").value()->id;
  int i = 0;
  char value[32];
  // The document is carried over from one iteration to the next, so its history grows by 1,000
  // changes each time. i runs on as well, so the second iteration starts at "edit 1000" and no
  // value repeats.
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
    // Saving after every commit is what yields 63 separate chunks; one call after the loop would
    // give a single piece.
    chunks.push_back(base.save_incremental());
  }
  for (auto _ : state) {
    // Each iteration needs a fresh document, as one that already holds the chunks would have
    // nothing left to apply. The base load is therefore part of the time.
    Document d = Document::load(saved(), kActor).value();
    for (const auto& c : chunks) (void)d.load_incremental(c);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_LoadWith63Chunks)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The columns of the save that the document format deflates.
std::vector<std::vector<std::uint8_t>> deflated_columns() {
  // Walks the chunk body by hand. The reader only moves forward, so the actors and heads must be
  // consumed, though unused, to reach the column metadata.
  crdt::ByteReader r(saved());
  const auto chunk = crdt::read_chunk(r).value();
  crdt::ByteReader b(chunk.body);
  const auto actors = b.uleb().value();
  for (std::uint64_t i = 0; i < actors; ++i) (void)b.prefixed_bytes().value();
  // A head is a 32-byte hash, so one head skips 32 bytes and two skip 64.
  const auto heads = b.uleb().value();
  (void)b.bytes(32 * heads).value();
  // Both metadata lists come before any column data, so both are read first; the data then follows
  // in the same order, change columns before op columns.
  const auto change_meta = crdt::read_column_meta(b).value();
  const auto op_meta = crdt::read_column_meta(b).value();
  std::vector<std::vector<std::uint8_t>> out;
  for (const auto* metas : {&change_meta, &op_meta}) {
    auto columns = crdt::read_column_data(b, *metas);
    if (!columns) std::abort();
    for (auto& c : *columns)
      if (c.data.size() > crdt::column::kDeflateThreshold) out.push_back(std::move(c.data));
  }
  return out;
}

std::size_t zlib_deflate(const std::vector<std::uint8_t>& data) {
  z_stream zs{};
  // Window bits of -15 ask for a raw deflate stream with a 32 KiB window and no zlib header or
  // trailer, to compare like with like against deflate_raw.
  deflateInit2(&zs, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // The bound depends on the stream's settings, so it is asked for after the init. A buffer of
  // that size lets a single Z_FINISH call complete.
  std::vector<std::uint8_t> out(deflateBound(&zs, static_cast<uLong>(data.size())));
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  const std::size_t n = zs.total_out;
  deflateEnd(&zs);
  return n;
}

void BM_DeflateColumnsZlib(benchmark::State& state) {
  const auto columns = deflated_columns();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter gives the size of one pass however many iterations run.
    bytes = 0;
    for (const auto& c : columns) bytes += zlib_deflate(c);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DeflateColumnsZlib)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_DeflateColumnsLibdeflate(benchmark::State& state) {
  const auto columns = deflated_columns();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& c : columns) bytes += crdt::deflate_raw(c).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DeflateColumnsLibdeflate)->Unit(benchmark::kMillisecond)->Repetitions(5);

// In a fresh process (this program run with --peak-rss FILE): the peak
// resident memory above the start while loading FILE, then above the
// loaded state while saving it again, in kB, as JSON.
int peak_rss_probe(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  // Taken after the file is read, so the input buffer belongs to the baseline and not to the
  // load's figure.
  const double start = tavrel::bench::status_kb("VmRSS");
  tavrel::bench::reset_peak_rss();
  Document doc = Document::load(bytes, kActor).value();
  const double load_peak = tavrel::bench::status_kb("VmHWM") - start;
  const double loaded = tavrel::bench::status_kb("VmRSS");
  // Lowers the high-water mark again, or the load's peak would hide the save's. With 60,000 kB
  // loaded and a peak of 85,000 while saving, save_kb is 25,000.
  tavrel::bench::reset_peak_rss();
  const auto again = doc.save();
  const double save_peak = tavrel::bench::status_kb("VmHWM") - loaded;
  std::printf("{\"load_kb\": %.0f, \"save_kb\": %.0f, \"bytes\": %zu}\n", load_peak, save_peak,
              again.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Handled before any benchmark setup, so the child prints only the JSON line that the parent
  // parses.
  if (argc == 3 && std::string(argv[1]) == "--peak-rss") return peak_rss_probe(argv[2]);
  benchmark::Initialize(&argc, argv);
  tavrel::bench::MedianCollector ours;
  benchmark::RunSpecifiedBenchmarks(&ours);
  benchmark::Shutdown();
  // The variable's presence is enough, whatever its value. It also skips both tables below,
  // including the zlib one.
  if (std::getenv("CRDT_BENCH_NO_REFERENCE")) return 0;
  std::printf("\nreference engine (@automerge/automerge, node), medians of 5 runs in ms:\n");
  std::fflush(stdout);
  const auto reference_out =
      tavrel::bench::run_output(tavrel::bench::reference_command(CRDT_REFERENCE_BENCH));
  if (!reference_out) return 1;
  std::printf("%s", reference_out->c_str());
  const auto ref = tavrel::bench::json_numbers(*reference_out);
  auto theirs = [&](const char* key) -> std::optional<double> {
    auto it = ref.find(key);
    if (it == ref.end()) return std::nullopt;
    return it->second;
  };

  // Peak memory, each engine in a fresh process on the same save.
  const auto file = std::filesystem::temp_directory_path() /
                    ("crdt_bench_save_" + std::to_string(getpid()) + ".bin");
  {
    // The inner scope closes the stream, so the whole save is on disk before a child opens it.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(saved().data()),
              static_cast<std::streamsize>(saved().size()));
  }
  // Resolved here because inside the child's shell /proc/self/exe would name a different program.
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  const auto our_rss =
      tavrel::bench::run_output("'" + self.string() + "' --peak-rss '" + file.string() + "'");
  const auto their_rss = tavrel::bench::run_output(
      tavrel::bench::reference_command(CRDT_REFERENCE_RSS, "'" + file.string() + "'"));
  std::filesystem::remove(file);
  const auto our_kb = tavrel::bench::json_numbers(our_rss.value_or(""));
  const auto their_kb = tavrel::bench::json_numbers(their_rss.value_or(""));
  // Turns kB into MB, so 70,000 becomes about 68.4; an absent key gives an empty value instead of
  // zero.
  auto kb = [](const std::map<std::string, double>& m, const char* key) -> std::optional<double> {
    auto it = m.find(key);
    if (it == m.end()) return std::nullopt;
    return it->second / 1024;
  };

  using tavrel::bench::Row;
  tavrel::bench::print_rows(
      "ours beside the reference (medians of 5):",
      {Row{"build", ours.median("BM_Build"), theirs("build"), "ms"},
       Row{"save", ours.median("BM_Save"), theirs("save"), "ms"},
       Row{"save bytes", ours.counter("BM_Save", "bytes"), theirs("save_bytes"), "B"},
       Row{"load", ours.median("BM_Load"), theirs("load"), "ms"},
       Row{"commit_incremental_x1000", ours.median("BM_CommitIncrementalX1000"),
           theirs("commit_incremental_x1000"), "ms"},
       Row{"load_with_63_chunks", ours.median("BM_LoadWith63Chunks"), theirs("load_with_63_chunks"),
           "ms"},
       Row{"load peak RSS", kb(our_kb, "load_kb"), kb(their_kb, "load_kb"), "MB"},
       Row{"save peak RSS", kb(our_kb, "save_kb"), kb(their_kb, "save_kb"), "MB"}});
  // Both columns come from this run; the reference engine plays no part here.
  tavrel::bench::print_rows(
      "the save's columns, libdeflate (ours) beside zlib level 1 (before):",
      {Row{"deflate time", ours.median("BM_DeflateColumnsLibdeflate"),
           ours.median("BM_DeflateColumnsZlib"), "ms"},
       Row{"deflate bytes", ours.counter("BM_DeflateColumnsLibdeflate", "bytes"),
           ours.counter("BM_DeflateColumnsZlib", "bytes"), "B"}},
      "zlib");
  return 0;
}
