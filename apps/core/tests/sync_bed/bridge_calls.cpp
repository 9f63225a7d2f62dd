/*
 * Carries binary calls from a test process into the core library and collects what the core posts
 * back. A request is copied into a buffer allocated by the core and dispatched; a synchronous
 * reply returns directly, while asynchronous replies and stream items pass through the registered
 * post function into queues kept by port, where callers wait for them or poll. The queues and the
 * set of held ports are one process-wide state behind a single mutex. Registration must come
 * before the first asynchronous call, since posts reach the queues only through it.
 */
#include "bridge_calls.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "orvane_core.h"

namespace tavrel::sync_bed {
namespace {

class Ports {
 public:
  static Ports& instance() {
    static Ports ports;
    return ports;
  }

  static bool post(std::int64_t port, OrvaneExternalArray* message) {
    Ports& self = instance();
    Bytes bytes(message->data, message->data + message->length);
    {
      std::unique_lock<std::mutex> held(self.mutex_);
      // A held port keeps its poster waiting here, as a user interface
      // that does not read its port would.
      self.released_.wait(held, [&] { return self.held_.count(port) == 0; });
      self.queues_[port].push_back(std::move(bytes));
    }
    // Readers of different ports share this condition variable, so waking just one could rouse a
    // reader whose queue is still empty and leave the right one asleep.
    self.arrived_.notify_all();
    message->finalizer(nullptr, message->peer);
    return true;
  }

  // Takes the oldest message. The lookup creates an empty queue for an unseen port, so a reader
  // may start waiting before the first post; a limit of zero just polls.
  std::optional<Bytes> next(std::int64_t port, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> held(mutex_);
    if (!arrived_.wait_for(held, limit, [&] { return !queues_[port].empty(); })) {
      return std::nullopt;
    }
    Bytes out = std::move(queues_[port].front());
    queues_[port].pop_front();
    return out;
  }

  void hold(std::int64_t port) {
    std::lock_guard<std::mutex> held(mutex_);
    held_.insert(port);
  }

  void release(std::int64_t port) {
    {
      std::lock_guard<std::mutex> held(mutex_);
      held_.erase(port);
    }
    released_.notify_all();
  }

  // Empties the queue: with items 1, 2 and 3 waiting it gives 3, and a second call without a new
  // post gives none.
  std::optional<Bytes> latest(std::int64_t port) {
    std::lock_guard<std::mutex> held(mutex_);
    auto& queue = queues_[port];
    if (queue.empty()) return std::nullopt;
    Bytes out = std::move(queue.back());
    queue.clear();
    return out;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::condition_variable released_;
  std::map<std::int64_t, std::deque<Bytes>> queues_;
  std::set<std::int64_t> held_;
};

// The request as the user interface hands it over: in a buffer the core
// allocated.
std::uint8_t* request_buffer(const Bytes& bytes) {
  if (bytes.empty()) return nullptr;
  std::uint8_t* data = new_request_buffer(static_cast<std::int32_t>(bytes.size()));
  std::memcpy(data, bytes.data(), bytes.size());
  return data;
}

}  // namespace

Request& Request::u8(std::uint8_t value) {
  bytes_.push_back(value);
  return *this;
}
// Low byte first: 0x1234 is appended as 34 12.
Request& Request::u16(std::uint16_t value) {
  bytes_.push_back(static_cast<std::uint8_t>(value));
  bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
  return *this;
}
Request& Request::u32(std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
  return *this;
}
Request& Request::text(std::string_view value) {
  u32(static_cast<std::uint32_t>(value.size()));
  bytes_.insert(bytes_.end(), value.begin(), value.end());
  return *this;
}
Request& Request::bytes(const Bytes& value) {
  u32(static_cast<std::uint32_t>(value.size()));
  return raw(value);
}
Request& Request::raw(const Bytes& value) {
  bytes_.insert(bytes_.end(), value.begin(), value.end());
  return *this;
}

bool Reply::take(std::size_t size) {
  // Subtracting keeps a huge count from overflowing a sum, and at_ never passes the size. Once ok_
  // is false every later read fails too, so callers can check ok() once at the end.
  if (!ok_ || bytes_.size() - at_ < size) {
    ok_ = false;
    return false;
  }
  return true;
}
std::uint8_t Reply::u8() {
  if (!take(1)) return 0;
  return bytes_[at_++];
}
std::uint16_t Reply::u16() {
  if (!take(2)) return 0;
  std::uint16_t value = 0;
  // The bytes are copied as they lie, so this relies on a little-endian host to match the wire
  // order.
  std::memcpy(&value, bytes_.data() + at_, 2);
  at_ += 2;
  return value;
}
std::uint32_t Reply::u32() {
  if (!take(4)) return 0;
  std::uint32_t value = 0;
  std::memcpy(&value, bytes_.data() + at_, 4);
  at_ += 4;
  return value;
}
std::int64_t Reply::i64() {
  if (!take(8)) return 0;
  std::int64_t value = 0;
  std::memcpy(&value, bytes_.data() + at_, 8);
  at_ += 8;
  return value;
}
std::string Reply::text() {
  // A failed count read gives 0, but take(0) still refuses because ok_ is already false.
  const std::uint32_t size = u32();
  if (!take(size)) return {};
  std::string out(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
  at_ += size;
  return out;
}
Bytes Reply::bytes() {
  const std::string out = text();
  return Bytes(out.begin(), out.end());
}
std::optional<std::string> Reply::optional_text() {
  // A read past the end also gives 0 here, so only ok() tells a missing value from a cut-off
  // reply.
  if (u8() == 0) return std::nullopt;
  return text();
}
std::optional<std::int64_t> Reply::optional_i64() {
  if (u8() == 0) return std::nullopt;
  return i64();
}
Bytes Reply::rest() const {
  return Bytes(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), bytes_.end());
}

void register_ports() {
  static std::once_flag once;
  std::call_once(once, [] { register_post_function(&Ports::post); });
}

std::int64_t new_port() {
  static std::atomic<std::int64_t> next{1};
  return next++;
}

std::optional<Bytes> next_message(std::int64_t port, std::chrono::milliseconds limit) {
  return Ports::instance().next(port, limit);
}

std::optional<Bytes> latest_message(std::int64_t port) { return Ports::instance().latest(port); }

void hold_port(std::int64_t port) { Ports::instance().hold(port); }

void release_port(std::int64_t port) { Ports::instance().release(port); }

std::optional<Bytes> call_async(std::int32_t id, const Request& request,
                                std::chrono::milliseconds limit) {
  // A fresh port for each call keeps replies apart; one posted before the wait begins stays
  // queued.
  const std::int64_t port = new_port();
  const auto size = static_cast<std::int32_t>(request.data().size());
  dispatch_async_call(id, port, request_buffer(request.data()), size, size);
  return next_message(port, limit);
}

Bytes call_sync(std::int32_t id, const Request& request) {
  const auto size = static_cast<std::int32_t>(request.data().size());
  OrvaneSyncReply reply = dispatch_sync_call(id, request_buffer(request.data()), size, size);
  // Copied before the core's reply is freed.
  Bytes out(reply.data, reply.data + reply.length);
  free_sync_reply(reply);
  return out;
}

std::optional<std::int64_t> start_stream(std::int32_t id) {
  const std::int64_t port = new_port();
  // The stream's port travels as decimal text inside the request, while call_async takes another
  // port for the start reply, so items and that reply never mix.
  const std::string sink = std::to_string(port);
  auto reply = call_async(id, Request().text(sink), std::chrono::seconds(30));
  if (!reply || reply->empty() || (*reply)[0] != ORVANE_REPLY_SUCCESS) return std::nullopt;
  return port;
}

std::string error_text(const Bytes& reply) {
  if (reply.empty()) return "empty reply";
  Reply in(reply);
  const std::uint8_t action = in.u8();
  if (action == ORVANE_REPLY_FAILURE) return "failure: " + in.text();
  if (action != ORVANE_REPLY_ERROR) return "action " + std::to_string(action);
  const std::uint32_t code = in.u32();
  // Steps over two optional numbers to reach the detail; code 5 with detail "x" gives "error 5:
  // x".
  if (in.u8() == 1) in.u32();
  if (in.u8() == 1) in.u32();
  const auto detail = in.optional_text();
  return "error " + std::to_string(code) + (detail ? ": " + *detail : "");
}

}  // namespace tavrel::sync_bed
