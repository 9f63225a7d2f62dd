#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "bridge/reply_buffer.h"
#include "bridge/worker_pool.h"

namespace tavrel::core::bridge {

// A core task waiting for the reply of a user-interface callback.
struct PendingCallback {
  virtual ~PendingCallback() = default;
  virtual void complete(ReplyBuffer reply) = 0;
};

// The process-wide object behind both dispatchers: the worker pool and the
// table of pending callback calls (a call number mapped to the one-shot
// completion that takes its reply). No operation waits on a user-interface
// callback, so the table stays empty.
// Thread rules: any thread; the table only under its mutex.
struct BridgeHandler {
  explicit BridgeHandler(std::size_t threads) : pool(threads) {}

  BridgeWorkerPool pool;
  std::mutex pending_mutex;
  // Guarded by pending_mutex.
  std::map<std::int32_t, std::unique_ptr<PendingCallback>> pending;
};

// The handler, created with its pool (and all its threads) on the first
// call; concurrent first callers wait for that creation. Never destroyed. A
// failure to create it ends the process.
BridgeHandler& bridge_handler();

// Completes the pending callback `call` with `reply`, or drops `reply` when
// none waits.
void deliver_callback(std::int32_t call, ReplyBuffer reply);

}  // namespace tavrel::core::bridge
