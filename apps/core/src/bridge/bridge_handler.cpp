/*
 * Creates the worker pool and callback table once, on first use, and hands each callback reply to
 * the entry stored under its call number.
 */
#include "bridge/bridge_handler.h"

#include <exception>
#include <string>

#include "bridge/bridge_failure.h"

namespace tavrel::core::bridge {
namespace {

BridgeHandler* create_handler() {
  try {
    return new BridgeHandler(bridge_pool_size());
  } catch (const std::exception& failure) {
    stop_process(std::string("failed to start the bridge's worker pool: ") + failure.what());
  }
}

}  // namespace

BridgeHandler& bridge_handler() {
  // Never freed: its threads live until the process ends.
  static BridgeHandler* const handler = create_handler();
  return *handler;
}

void deliver_callback(std::int32_t call, ReplyBuffer reply) {
  BridgeHandler& handler = bridge_handler();
  std::unique_ptr<PendingCallback> waiting;
  {
    std::lock_guard<std::mutex> guard(handler.pending_mutex);
    auto found = handler.pending.find(call);
    if (found != handler.pending.end()) {
      // The entry leaves the table under the lock, so a second reply for the same number finds
      // nothing. It is completed after unlocking, so complete() can use the table without
      // deadlocking.
      waiting = std::move(found->second);
      handler.pending.erase(found);
    }
  }
  if (waiting) waiting->complete(std::move(reply));
}

}  // namespace tavrel::core::bridge
