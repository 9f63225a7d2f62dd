// Workloads:
//   BM_ImportTables   the archive import of the shared CCAM tables (21 dBase
//                     tables, 42 MB, zipped in memory once before timing),
//                     with the process's peak resident memory as a counter;
//   BM_DecodeShipped  decoding the snapshot built into the library;
//   BM_DecodeFile     decoding the snapshot file named by
//                     CCAM_BENCH_SNAPSHOT (written by ccam_snapshot_tool
//                     --bin from other tables), beside the shipped one in the
//                     same run; skipped without it;
//   BM_EncodeShipped  encoding that nomenclature again.
// Run BM_ImportTables alone (--benchmark_filter=Import) for a peak memory
// figure that belongs to the import only.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "ccam/ingest/ingest_archive.h"
#include "ccam/storage/builtin_snapshot.h"
#include "ccam/storage/nomenclature_snapshot.h"
#include "memory_zip.h"

namespace {

std::vector<std::uint8_t> zipped_tables() {
  const std::filesystem::path dir = std::filesystem::path(CCAM_ARCHIVE_DIR);
  std::vector<std::filesystem::path> paths;
  if (std::filesystem::is_directory(dir)) {
    for (const auto& e : std::filesystem::directory_iterator(dir)) paths.push_back(e.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<ccam::tools::ZipEntry> entries;
  for (const auto& p : paths) {
    std::ifstream f(p, std::ios::binary);
    entries.push_back({p.filename().string(),
                       {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()},
                       true,
                       {}});
  }
  return ccam::tools::write_zip(entries).value_or(std::vector<std::uint8_t>{});
}

double peak_rss_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ImportTables(benchmark::State& state) {
  const auto zip = zipped_tables();
  const double before = peak_rss_mib();
  std::size_t acts = 0;
  for (auto _ : state) {
    auto n = ccam::ingest::ingest_archive({zip}, ccam::make_date(2025, 1, 1), {});
    if (!n) {
      state.SkipWithError("the import failed");
      return;
    }
    acts = n->acts().size();
    benchmark::DoNotOptimize(acts);
  }
  state.counters["zip_MiB"] = static_cast<double>(zip.size()) / (1024.0 * 1024.0);
  state.counters["acts"] = static_cast<double>(acts);
  state.counters["peak_rss_MiB_before"] = before;
  state.counters["peak_rss_MiB"] = peak_rss_mib();
}
BENCHMARK(BM_ImportTables)->Unit(benchmark::kMillisecond)->Iterations(3);

// Decodes `bytes` once per iteration; `what` names them in the error.
void decode_each_iteration(benchmark::State& state, std::span<const std::uint8_t> bytes,
                           const char* what) {
  for (auto _ : state) {
    auto n = ccam::decode_nomenclature(bytes);
    if (!n) {
      state.SkipWithError(what);
      return;
    }
    benchmark::DoNotOptimize(n->acts().data());
  }
  state.counters["snapshot_bytes"] = static_cast<double>(bytes.size());
}

void BM_DecodeShipped(benchmark::State& state) {
  decode_each_iteration(state, ccam::builtin_snapshot_bytes(),
                        "the shipped snapshot does not decode");
}
BENCHMARK(BM_DecodeShipped)->Unit(benchmark::kMillisecond);

void BM_DecodeFile(benchmark::State& state) {
  const char* path = std::getenv("CCAM_BENCH_SNAPSHOT");
  if (path == nullptr || *path == '\0') {
    state.SkipWithError("CCAM_BENCH_SNAPSHOT names no snapshot file");
    return;
  }
  std::ifstream f(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(f),
                                        std::istreambuf_iterator<char>()};
  decode_each_iteration(state, bytes, "the snapshot file does not decode");
}
BENCHMARK(BM_DecodeFile)->Unit(benchmark::kMillisecond);

void BM_EncodeShipped(benchmark::State& state) {
  auto n = ccam::load_builtin_nomenclature();
  if (!n) {
    state.SkipWithError("the shipped snapshot does not decode");
    return;
  }
  for (auto _ : state) {
    auto bytes = ccam::encode_nomenclature(*n);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_EncodeShipped)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
