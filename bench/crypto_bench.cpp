// Workloads: hashing one 1 MiB buffer of random bytes to a 32-byte digest
// with our BLAKE3 (the kernel chosen for this CPU, and the portable kernel)
// and with libsodium's BLAKE2b (crypto_generichash). After the runs, prints
// the MiB/s of each, the ratio BLAKE3 / BLAKE2b and the build flags.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../libs/crypto/src/blake3_kernel.h"
#include "crypto/blake3.h"

namespace {

using crypto::blake3_detail::Backend;

constexpr std::size_t kInputSize = std::size_t{1} << 20;

const std::vector<std::uint8_t>& input() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> b(kInputSize);
    std::mt19937 rng(1);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
  }();
  return bytes;
}

void blake3_with(benchmark::State& state, Backend backend) {
  if (!crypto::blake3_detail::select_backend(backend)) {
    state.SkipWithError("this CPU cannot run the kernel");
    return;
  }
  std::uint8_t out[32];
  for (auto _ : state) {
    crypto::blake3_hash(input(), out);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kInputSize));
}

Backend widest_backend() {
  for (const Backend b : {Backend::kAvx2, Backend::kSse41}) {
    if (crypto::blake3_detail::backend_supported(b)) return b;
  }
  return Backend::kPortable;
}

const char* backend_name(Backend backend) {
  switch (backend) {
    case Backend::kAvx2:
      return "AVX2";
    case Backend::kSse41:
      return "SSE4.1";
    case Backend::kPortable:
      break;
  }
  return "portable";
}

void BM_Blake3(benchmark::State& state) { blake3_with(state, widest_backend()); }
void BM_Blake3Portable(benchmark::State& state) { blake3_with(state, Backend::kPortable); }

void BM_Blake2b(benchmark::State& state) {
  std::uint8_t out[32];
  for (auto _ : state) {
    crypto_generichash(out, sizeof out, input().data(), input().size(), nullptr, 0);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kInputSize));
}

BENCHMARK(BM_Blake3);
BENCHMARK(BM_Blake3Portable);
BENCHMARK(BM_Blake2b);

// Shows the usual console table and keeps each benchmark's throughput for
// the summary: the mean over repetitions (whether or not only aggregates are
// reported), from Google Benchmark's bytes-per-second counter.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      const auto rate = run.counters.find("bytes_per_second");
      if (run.error_occurred || rate == run.counters.end()) continue;
      auto& total = totals_[run.run_name.function_name];
      if (run.run_type == Run::RT_Iteration) {
        total.sum += rate->second.value;
        ++total.runs;
      } else if (run.aggregate_name == "mean") {
        total.mean = rate->second.value;
      }
    }
  }
  double mib_per_s(const std::string& name) const {
    const auto it = totals_.find(name);
    if (it == totals_.end()) return 0;
    const Total& t = it->second;
    const double bytes_per_s = t.mean > 0 ? t.mean : t.runs > 0 ? t.sum / t.runs : 0;
    return bytes_per_s / (1 << 20);
  }

 private:
  struct Total {
    double sum = 0;
    int runs = 0;
    double mean = 0;
  };
  std::map<std::string, Total> totals_;
};

}  // namespace

int main(int argc, char** argv) {
  if (sodium_init() < 0) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double blake3 = reporter.mib_per_s("BM_Blake3");
  const double portable = reporter.mib_per_s("BM_Blake3Portable");
  const double blake2b = reporter.mib_per_s("BM_Blake2b");
  std::printf("\ninput: %zu bytes, 32-byte digest, one thread\n", kInputSize);
  std::printf("BLAKE3 (%-8s kernel) : %10.1f MiB/s\n", backend_name(widest_backend()), blake3);
  std::printf("BLAKE3 (portable kernel) : %10.1f MiB/s\n", portable);
  std::printf("BLAKE2b (libsodium)      : %10.1f MiB/s\n", blake2b);
  if (blake2b > 0) {
    std::printf("ratio BLAKE3 / BLAKE2b   : %10.2f (portable: %.2f)\n", blake3 / blake2b,
                portable / blake2b);
  }
  std::printf("build flags: %s\n", TAVREL_BUILD_FLAGS);
  return 0;
}
