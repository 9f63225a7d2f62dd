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
#include <set>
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
    bool accepted = true;
    {
      std::unique_lock<std::mutex> guard(self.mutex_);
      // A held port keeps its poster waiting here until released.
      if (self.held_.contains(port)) {
        ++self.held_posters_[port];
        self.arrived_.notify_all();
        self.arrived_.wait(guard, [&] { return !self.held_.contains(port); });
        --self.held_posters_[port];
      }
      if (self.closed_.contains(port)) {
        ++self.refused_[port];
        accepted = false;
      } else {
        self.queues_[port].push_back(std::move(bytes));
      }
    }
    self.arrived_.notify_all();
    // A refused message stays the poster's to release.
    if (accepted) message->finalizer(nullptr, message->peer);
    return accepted;
  }

  // Makes every later post to `port` wait until release(port).
  void hold(std::int64_t port) {
    std::lock_guard<std::mutex> guard(mutex_);
    held_.insert(port);
  }
  // Whether a poster is waiting on held `port`, waiting up to `timeout`.
  bool poster_held(std::int64_t port,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> guard(mutex_);
    return arrived_.wait_for(guard, timeout, [&] { return held_posters_[port] > 0; });
  }
  void release(std::int64_t port) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      held_.erase(port);
    }
    arrived_.notify_all();
  }
  // Refuses every later post to `port`, as a closed port of the runtime.
  void close(std::int64_t port) {
    std::lock_guard<std::mutex> guard(mutex_);
    closed_.insert(port);
  }
  // How many posts `port` refused, waiting up to `timeout` for `count`.
  std::size_t refused(std::int64_t port, std::size_t count,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> guard(mutex_);
    arrived_.wait_for(guard, timeout, [&] { return refused_[port] >= count; });
    return refused_[port];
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
  std::set<std::int64_t> held_;
  std::set<std::int64_t> closed_;
  std::map<std::int64_t, std::size_t> refused_;
  std::map<std::int64_t, std::size_t> held_posters_;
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
  const auto size = static_cast<std::uint32_t>(text.size());
  Message out(4 + text.size());
  std::memcpy(out.data(), &size, 4);
  if (!text.empty()) std::memcpy(out.data() + 4, text.data(), text.size());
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
