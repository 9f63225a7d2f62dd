#pragma once

#include <memory>

namespace asio {
class io_context;
}

namespace tavrel::core {

// The process's shared asynchronous runtime: one io_context run by exactly
// two worker threads named "orvane-sync". Once started it lives until the
// process exits; it is never stopped.
// Thread rules: any thread may post work to it.
class SharedRuntime {
 public:
  SharedRuntime(const SharedRuntime&) = delete;
  SharedRuntime& operator=(const SharedRuntime&) = delete;

  asio::io_context& io_context() const { return *io_context_; }

 private:
  friend void start_shared_runtime();
  explicit SharedRuntime(asio::io_context* io_context) : io_context_(io_context) {}
  asio::io_context* const io_context_;
};

// Starts the shared runtime the first time it is called in the process and
// does nothing afterwards. When the threads cannot be started the process
// stops with "failed to start the async runtime".
void start_shared_runtime();

// A shared handle on the runtime; null before start_shared_runtime.
std::shared_ptr<SharedRuntime> shared_runtime();

}  // namespace tavrel::core
