// Test helpers for the bridge: a post function that queues the messages of
// each port (and finalizes them as a runtime would once read), and verbs to
// make calls the way the user interface does.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/posting.h"
#include "bridge/reply_buffer.h"
#include "bridge_dispatch.h"
#include "orvane_core.h"

namespace tavrel::core::testing {

using Message = std::vector<std::uint8_t>;

// The messages posted so far, by port. Process-wide, like the post function.
class PortQueues {
 public:
  static PortQueues& instance() {
    static PortQueues queues;
    return queues;
  }

  static bool post(std::int64_t port, OrvaneExternalArray* message) {
    PortQueues& self = instance();
    Message bytes(message->data, message->data + message->length);
    message->finalizer(nullptr, message->peer);
    {
      std::lock_guard<std::mutex> guard(self.mutex_);
      self.queues_[port].push_back(std::move(bytes));
    }
    self.arrived_.notify_all();
    return true;
  }

  // The next message of `port`, waiting up to `timeout`.
  std::optional<Message> next(std::int64_t port,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> guard(mutex_);
    if (!arrived_.wait_for(guard, timeout, [&] { return !queues_[port].empty(); })) {
      return std::nullopt;
    }
    Message message = std::move(queues_[port].front());
    queues_[port].pop_front();
    return message;
  }

  std::size_t pending(std::int64_t port) {
    std::lock_guard<std::mutex> guard(mutex_);
    return queues_[port].size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::map<std::int64_t, std::deque<Message>> queues_;
};

// A request buffer holding `bytes`, as the user interface hands it over.
inline std::uint8_t* request_copy(const Message& bytes) {
  if (bytes.empty()) return nullptr;
  auto* data = static_cast<std::uint8_t*>(std::malloc(bytes.size()));
  std::memcpy(data, bytes.data(), bytes.size());
  return data;
}

inline Message sync_call(std::int32_t id, const Message& request) {
  bridge::ReplyBuffer reply =
      bridge::dispatch_sync(id, request_copy(request), static_cast<std::int32_t>(request.size()),
                            static_cast<std::int32_t>(request.size()));
  return Message(reply.data(), reply.data() + reply.length());
}

// A fresh port number for each call.
inline std::int64_t new_port() {
  static std::int64_t next = 1000;
  return next++;
}

inline std::optional<Message> async_call(std::int32_t id, const Message& request) {
  bridge::store_post_function(&PortQueues::post);
  const std::int64_t port = new_port();
  bridge::dispatch_async(id, port, request_copy(request), static_cast<std::int32_t>(request.size()),
                         static_cast<std::int32_t>(request.size()));
  return PortQueues::instance().next(port);
}

inline Message text_bytes(std::string_view text) {
  Message out(4);
  const auto size = static_cast<std::uint32_t>(text.size());
  std::memcpy(out.data(), &size, 4);
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

inline Message u32_bytes(std::uint32_t value) {
  Message out(4);
  std::memcpy(out.data(), &value, 4);
  return out;
}

// The text of a failure reply (action 3), or none for another reply.
inline std::optional<std::string> failure_text(const Message& reply) {
  if (reply.size() < 5 || reply[0] != 3) return std::nullopt;
  std::uint32_t length = 0;
  std::memcpy(&length, reply.data() + 1, 4);
  if (reply.size() != 5 + length) return std::nullopt;
  return std::string(reply.begin() + 5, reply.end());
}

}  // namespace tavrel::core::testing
