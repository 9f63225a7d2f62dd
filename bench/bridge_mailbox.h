// One reply slot for the benchmarks that call the core through its C entry
// points: the post function they register fills it, the caller waits for it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "orvane_core.h"

namespace tavrel::core::bench {

struct BridgeMailbox {
  std::mutex mutex;
  std::condition_variable filled;
  bool full = false;
  OrvaneExternalArray message{};
};

inline BridgeMailbox& bridge_mailbox() {
  static BridgeMailbox mailbox;
  return mailbox;
}

// The post function to register: keeps the message for take_posted.
inline bool post_to_mailbox(std::int64_t, OrvaneExternalArray* message) {
  BridgeMailbox& mailbox = bridge_mailbox();
  {
    std::lock_guard<std::mutex> guard(mailbox.mutex);
    mailbox.message = *message;
    mailbox.full = true;
  }
  mailbox.filled.notify_one();
  return true;
}

// Waits for the next posted message; the caller calls its finalizer.
inline OrvaneExternalArray take_posted() {
  BridgeMailbox& mailbox = bridge_mailbox();
  std::unique_lock<std::mutex> guard(mailbox.mutex);
  mailbox.filled.wait(guard, [&] { return mailbox.full; });
  mailbox.full = false;
  return mailbox.message;
}

}  // namespace tavrel::core::bench
