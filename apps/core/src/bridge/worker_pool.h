// The worker pool of asynchronous calls: a fixed number of threads started
// together, one unbounded first-in-first-out queue of jobs. It is never shut
// down; a worker whose job asks it to stop, or whose thread the host ends
// while it posts a reply, is replaced by a new thread, so the number of
// workers stays the same.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

namespace tavrel::core::bridge {

// One queued call: the decoded arguments and the reply port.
class BridgeJob {
 public:
  virtual ~BridgeJob() = default;
  // Runs the call once and posts its reply. Returns false when the worker
  // that ran it must stop (its failure reply could not be posted either).
  virtual bool run() = 0;
};

// Thread rules: submit() from any thread; the pool object is never
// destroyed while its threads run (the bridge handler keeps it for the life
// of the process).
class BridgeWorkerPool {
 public:
  // Starts `threads` workers (at least 1). Throws std::system_error when a
  // thread cannot be started.
  explicit BridgeWorkerPool(std::size_t threads);
  BridgeWorkerPool(const BridgeWorkerPool&) = delete;
  BridgeWorkerPool& operator=(const BridgeWorkerPool&) = delete;

  // Queues `job` behind every job queued before it.
  void submit(std::unique_ptr<BridgeJob> job);
  std::size_t thread_count() const { return thread_count_; }

 private:
  void start_worker();
  void start_replacement() noexcept;
  void work();

  const std::size_t thread_count_;
  std::mutex mutex_;
  std::condition_variable queued_;
  // Guarded by mutex_.
  std::deque<std::unique_ptr<BridgeJob>> jobs_;
};

// The size of the pool: the logical processors the system reports, at
// least 1.
std::size_t bridge_pool_size();

}  // namespace tavrel::core::bridge
