// Workloads, through the exported C entry points as the user interface
// calls them:
//   SyncCall/pin_length       100,000 dispatch_sync_call of pin_length, each
//                             reply freed (goal: under 1 us per call)
//   Baseline/reply_alloc      the 5-byte allocation and free that every sync
//                             reply costs, as a floor
//   AsyncRoundTrip/init_app   dispatch_async_call of init_app on a worker of
//                             the pool, its reply posted to this thread and
//                             finalized; the median of the round trips is
//                             reported (goal: within 2x the baseline)
//   Baseline/ping_pong        a request handed to a waiting thread and its
//                             answer handed back over one mutex and two
//                             condition variables: the same hand-offs, bare
// After the runs, prints the build flags.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "bridge_mailbox.h"
#include "orvane_core.h"

namespace {

constexpr std::int32_t kInitApp = 41;
constexpr std::int32_t kPinLength = 66;
constexpr int kSyncCalls = 100'000;

void take_reply() {
  const OrvaneExternalArray message = tavrel::core::bench::take_posted();
  message.finalizer(nullptr, message.peer);
}

double median_ns(std::vector<double>& samples) {
  if (samples.empty()) return 0;
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  return samples[samples.size() / 2];
}

void BM_SyncCallPinLength(benchmark::State& state) {
  for (auto _ : state) {
    OrvaneSyncReply reply = dispatch_sync_call(kPinLength, nullptr, 0, 0);
    if (reply.length != 5) state.SkipWithError("unexpected reply");
    benchmark::DoNotOptimize(reply.data);
    free_sync_reply(reply);
  }
}
BENCHMARK(BM_SyncCallPinLength)->Name("SyncCall/pin_length")->Iterations(kSyncCalls);

void BM_ReplyAlloc(benchmark::State& state) {
  for (auto _ : state) {
    void* bytes = std::malloc(5);
    benchmark::DoNotOptimize(bytes);
    std::free(bytes);
  }
}
BENCHMARK(BM_ReplyAlloc)->Name("Baseline/reply_alloc")->Iterations(kSyncCalls);

void BM_AsyncInitApp(benchmark::State& state) {
  register_post_function(&tavrel::core::bench::post_to_mailbox);
  // The first call starts the pool; it is not measured.
  dispatch_async_call(kInitApp, 1, nullptr, 0, 0);
  take_reply();
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    dispatch_async_call(kInitApp, 1, nullptr, 0, 0);
    take_reply();
    samples.push_back(
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["median_ns"] = median_ns(samples);
}
BENCHMARK(BM_AsyncInitApp)->Name("AsyncRoundTrip/init_app")->UseRealTime();

// A thread that answers each request: the bare hand-offs of a round trip.
class PingPong {
 public:
  PingPong() : thread_([this] { serve(); }) {}
  ~PingPong() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      stop_ = true;
    }
    request_.notify_one();
    thread_.join();
  }
  void round_trip() {
    std::unique_lock<std::mutex> guard(mutex_);
    asked_ = true;
    request_.notify_one();
    answer_.wait(guard, [this] { return answered_; });
    answered_ = false;
  }

 private:
  void serve() {
    std::unique_lock<std::mutex> guard(mutex_);
    for (;;) {
      request_.wait(guard, [this] { return asked_ || stop_; });
      if (stop_) return;
      asked_ = false;
      answered_ = true;
      answer_.notify_one();
    }
  }
  std::mutex mutex_;
  std::condition_variable request_;
  std::condition_variable answer_;
  bool asked_ = false;
  bool answered_ = false;
  bool stop_ = false;
  std::thread thread_;
};

void BM_PingPong(benchmark::State& state) {
  PingPong partner;
  partner.round_trip();
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    partner.round_trip();
    samples.push_back(
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["median_ns"] = median_ns(samples);
}
BENCHMARK(BM_PingPong)->Name("Baseline/ping_pong")->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("build flags: %s\n", TAVREL_BUILD_FLAGS);
  return 0;
}
