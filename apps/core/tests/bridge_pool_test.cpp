// The worker pool of asynchronous calls: a job queued while every worker is
// busy waits, jobs start in the order they were queued, and a worker that
// stops is replaced.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/worker_pool.h"

namespace tavrel::core::bridge {
namespace {

using namespace std::chrono_literals;

// A job running a function; `keep_going` is what it tells its worker.
class FunctionJob final : public BridgeJob {
 public:
  FunctionJob(std::function<void()> body, bool keep_going)
      : body_(std::move(body)), keep_going_(keep_going) {}
  bool run() override {
    body_();
    return keep_going_;
  }

 private:
  std::function<void()> body_;
  bool keep_going_;
};

std::unique_ptr<BridgeJob> job(std::function<void()> body, bool keep_going = true) {
  return std::make_unique<FunctionJob>(std::move(body), keep_going);
}

// Holds jobs inside their run until opened, and counts who got in.
class Gate {
 public:
  void pass() {
    std::unique_lock<std::mutex> guard(mutex_);
    ++inside_;
    changed_.notify_all();
    changed_.wait(guard, [this] { return open_; });
    --inside_;
  }
  bool wait_inside(std::size_t count, std::chrono::milliseconds timeout = 10s) {
    std::unique_lock<std::mutex> guard(mutex_);
    return changed_.wait_for(guard, timeout, [&] { return inside_ == count; });
  }
  void open() {
    std::lock_guard<std::mutex> guard(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t inside_ = 0;
  bool open_ = false;
};

// Counts finished jobs and lets a test wait for a number of them.
class Finished {
 public:
  void add(int value) {
    std::lock_guard<std::mutex> guard(mutex_);
    values_.push_back(value);
    changed_.notify_all();
  }
  std::vector<int> wait_for(std::size_t count, std::chrono::milliseconds timeout = 10s) {
    std::unique_lock<std::mutex> guard(mutex_);
    changed_.wait_for(guard, timeout, [&] { return values_.size() >= count; });
    return values_;
  }
  std::size_t count() {
    std::lock_guard<std::mutex> guard(mutex_);
    return values_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> values_;
};

// Pools live for the process (their workers are never joined), as the
// bridge's own does.
BridgeWorkerPool& lasting_pool(std::size_t threads) { return *new BridgeWorkerPool(threads); }

TEST(BridgeWorkerPool, JobWaitsWhileEveryWorkerIsBusyAndRunsWhenOneIsFree) {
  const std::size_t workers = bridge_pool_size();
  BridgeWorkerPool& pool = lasting_pool(workers);
  ASSERT_EQ(pool.thread_count(), workers);
  auto gate = std::make_shared<Gate>();
  auto finished = std::make_shared<Finished>();
  for (std::size_t i = 0; i < workers; ++i) {
    pool.submit(job([gate, finished] {
      gate->pass();
      finished->add(0);
    }));
  }
  ASSERT_TRUE(gate->wait_inside(workers));
  pool.submit(job([finished] { finished->add(1); }));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(finished->count(), 0u) << "a job ran with every worker busy";
  gate->open();
  const std::vector<int> done = finished->wait_for(workers + 1);
  ASSERT_EQ(done.size(), workers + 1);
}

TEST(BridgeWorkerPool, JobsStartInTheOrderTheyWereQueued) {
  BridgeWorkerPool& pool = lasting_pool(1);
  auto gate = std::make_shared<Gate>();
  auto finished = std::make_shared<Finished>();
  // The worker is held while the whole queue is filled.
  pool.submit(job([gate] { gate->pass(); }));
  ASSERT_TRUE(gate->wait_inside(1));
  constexpr int kJobs = 1000;
  for (int i = 0; i < kJobs; ++i) pool.submit(job([finished, i] { finished->add(i); }));
  gate->open();
  const std::vector<int> done = finished->wait_for(kJobs);
  ASSERT_EQ(done.size(), static_cast<std::size_t>(kJobs));
  for (int i = 0; i < kJobs; ++i) ASSERT_EQ(done[static_cast<std::size_t>(i)], i);
}

TEST(BridgeWorkerPool, StoppedWorkersAreReplaced) {
  constexpr std::size_t kWorkers = 3;
  BridgeWorkerPool& pool = lasting_pool(kWorkers);
  auto finished = std::make_shared<Finished>();
  for (int i = 0; i < 5; ++i) pool.submit(job([finished] { finished->add(0); }, false));
  ASSERT_EQ(finished->wait_for(5).size(), 5u);
  // Every worker stopped at least once; the pool still runs kWorkers jobs
  // side by side, and no more.
  auto gate = std::make_shared<Gate>();
  auto passed = std::make_shared<Finished>();
  for (std::size_t i = 0; i < kWorkers + 1; ++i) {
    pool.submit(job([gate, passed] {
      gate->pass();
      passed->add(0);
    }));
  }
  EXPECT_TRUE(gate->wait_inside(kWorkers));
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(gate->wait_inside(kWorkers, 0ms)) << "more jobs ran at once than there are workers";
  gate->open();
  EXPECT_EQ(passed->wait_for(kWorkers + 1).size(), kWorkers + 1);
}

}  // namespace
}  // namespace tavrel::core::bridge
