#include "bridge/worker_pool.h"

#include <cxxabi.h>

#include <algorithm>
#include <thread>
#include <utility>

namespace tavrel::core::bridge {

std::size_t bridge_pool_size() {
  return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

BridgeWorkerPool::BridgeWorkerPool(std::size_t threads)
    : thread_count_(std::max<std::size_t>(1, threads)) {
  for (std::size_t i = 0; i < thread_count_; ++i) start_worker();
}

void BridgeWorkerPool::start_worker() {
  std::thread([this] { work(); }).detach();
}

void BridgeWorkerPool::start_replacement() noexcept {
  // A replacement that cannot start leaves the pool one worker short rather
  // than ending the process from a worker.
  try {
    start_worker();
  } catch (...) {
  }
}

void BridgeWorkerPool::submit(std::unique_ptr<BridgeJob> job) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    jobs_.push_back(std::move(job));
  }
  queued_.notify_one();
}

void BridgeWorkerPool::work() {
  for (;;) {
    std::unique_ptr<BridgeJob> job;
    {
      std::unique_lock<std::mutex> guard(mutex_);
      queued_.wait(guard, [this] { return !jobs_.empty(); });
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    bool keep_going = false;
    try {
      keep_going = job->run();
    } catch (abi::__forced_unwind&) {
      // The host ended this thread inside its post function; the unwind
      // must go on to the thread's start. A replacement keeps the count.
      start_replacement();
      throw;
    }
    job.reset();
    if (!keep_going) {
      // This worker stops; its replacement keeps the count.
      start_replacement();
      return;
    }
  }
}

}  // namespace tavrel::core::bridge
