#include "interop/shared_runtime.h"

#include <cxxabi.h>
#include <pthread.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

namespace tavrel::core {
namespace {

constexpr int kWorkerThreads = 2;
constexpr const char* kWorkerThreadName = "orvane-sync";
constexpr const char* kStartFailure = "failed to start the async runtime";

std::once_flag runtime_once;
// Never freed: the runtime and its threads live until the process exits, so
// no destructor may join or stop them at exit.
std::atomic<std::shared_ptr<SharedRuntime>*> runtime_handle{nullptr};
// Keeps run() going while there is no work; never released either.
asio::executor_work_guard<asio::io_context::executor_type>* idle_guard = nullptr;

void start_runtime_thread(asio::io_context* context) {
  std::thread([context] {
    pthread_setname_np(pthread_self(), kWorkerThreadName);
    try {
      context->run();
    } catch (abi::__forced_unwind&) {
      // The host ended this thread inside its post function (a stream's
      // item or end); the unwind goes on to the thread's start, and a new
      // thread keeps the runtime at its size. One that cannot start leaves
      // the runtime a thread short rather than ending the process.
      try {
        start_runtime_thread(context);
      } catch (...) {
      }
      throw;
    }
  }).detach();
}

}  // namespace

void start_shared_runtime() {
  std::call_once(runtime_once, [] {
    auto* context = new asio::io_context(kWorkerThreads);
    idle_guard =
        new asio::executor_work_guard<asio::io_context::executor_type>(context->get_executor());
    try {
      for (int i = 0; i < kWorkerThreads; ++i) start_runtime_thread(context);
    } catch (const std::system_error&) {
      std::fprintf(stderr, "%s\n", kStartFailure);
      std::abort();
    }
    runtime_handle.store(new std::shared_ptr<SharedRuntime>(new SharedRuntime(context)),
                         std::memory_order_release);
  });
}

std::shared_ptr<SharedRuntime> shared_runtime() {
  auto* handle = runtime_handle.load(std::memory_order_acquire);
  return handle ? *handle : nullptr;
}

}  // namespace tavrel::core
