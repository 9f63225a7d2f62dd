#include "bridge/posting.h"

#include <cxxabi.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

#include "interop/session.h"

namespace tavrel::core::bridge {
namespace {

// The record that owns a posted array, allocated next to its bytes.
struct PostedArray {
  std::size_t allocation_length;
  std::uint8_t* data;
  std::size_t length;
};

std::atomic<OrvanePostFunction> post_function{nullptr};
std::atomic<std::int64_t> shutdown_registrations{0};

// Stands in for the runtime once every user-interface instance has shut
// down: nothing listens any more, so messages are released at once.
bool discard_message(std::int64_t, OrvaneExternalArray* message) {
  message->finalizer(nullptr, message->peer);
  return true;
}

void shutdown_callback(void*) {
  if (shutdown_registrations.fetch_sub(1) != 1) return;
  post_function.store(&discard_message);
  write_unsaved_changes_at_end();
}

// A host that ends a thread inside its post function may be ending itself:
// an interpreter does so for every foreign thread that calls into it once
// its exit has begun, and a little later its runtime is gone, so that a
// call of the post function then runs into freed state. After such an end,
// posts are therefore held (their threads wait) until the host calls the
// core again, which shows it is still there, or kHostEndedThreadGrace has
// passed; once the process is exiting, held and later posts are finalized
// at once instead, since nobody is left to receive them.
constexpr auto kHostEndedThreadGrace = std::chrono::seconds(1);

struct HostEndGuard {
  std::mutex mutex;
  std::condition_variable changed;
  bool holding = false;
  bool exiting = false;
  std::chrono::steady_clock::time_point hold_until;
};

HostEndGuard& host_end_guard() {
  // Never destroyed: posting threads may still use it while the process's
  // exit handlers run.
  static auto* guard = new HostEndGuard;
  return *guard;
}

// Set once the hold began; read on every post without the lock.
std::atomic<bool> posts_may_be_held{false};

void on_process_exit() {
  HostEndGuard& guard = host_end_guard();
  {
    std::lock_guard<std::mutex> lock(guard.mutex);
    guard.exiting = true;
  }
  posts_may_be_held.store(true);
  post_function.store(&discard_message);
  guard.changed.notify_all();
}

void watch_process_exit() {
  static std::once_flag registered;
  std::call_once(registered, [] { (void)std::atexit(&on_process_exit); });
}

void note_host_ended_thread() {
  HostEndGuard& guard = host_end_guard();
  std::lock_guard<std::mutex> lock(guard.mutex);
  guard.holding = true;
  guard.hold_until = std::chrono::steady_clock::now() + kHostEndedThreadGrace;
  posts_may_be_held.store(true);
}

// Waits while posts are held; true when the process is exiting.
bool wait_while_held() {
  if (!posts_may_be_held.load()) return false;
  HostEndGuard& guard = host_end_guard();
  std::unique_lock<std::mutex> lock(guard.mutex);
  while (guard.holding && !guard.exiting) {
    if (guard.changed.wait_until(lock, guard.hold_until) == std::cv_status::timeout &&
        std::chrono::steady_clock::now() >= guard.hold_until) {
      guard.holding = false;
    }
  }
  if (!guard.exiting) posts_may_be_held.store(false);
  return guard.exiting;
}

// True when the runtime took the message.
bool post(std::int64_t port, ReplyBuffer reply) {
  const std::size_t length = reply.length();
  std::uint8_t* data = reply.release_trimmed();
  auto* owner = new (std::nothrow) PostedArray{length, data, length};
  if (owner == nullptr) {
    free_reply_bytes(data, length);
    throw std::bad_alloc();
  }
  // The finalizer is the exported one, so that a runtime which checks a
  // message's finalizer against the library's symbols finds it there.
  OrvaneExternalArray message{ORVANE_ELEMENT_UINT8, static_cast<std::int64_t>(length), owner->data,
                              owner, &free_reply_buffer};
  if (wait_while_held()) return discard_message(port, &message);
  const OrvanePostFunction function = post_function.load();
  try {
    if (function != nullptr && function(port, &message)) return true;
  } catch (abi::__forced_unwind&) {
    note_host_ended_thread();
    throw;
  }
  free_reply_buffer(nullptr, owner);
  return false;
}

}  // namespace

void store_post_function(OrvanePostFunction post) {
  watch_process_exit();
  post_function.store(post);
  host_called();
}

void host_called() {
  if (!posts_may_be_held.load()) return;
  HostEndGuard& guard = host_end_guard();
  {
    std::lock_guard<std::mutex> lock(guard.mutex);
    guard.holding = false;
  }
  guard.changed.notify_all();
}

void post_message(std::int64_t port, ReplyBuffer reply) {
  if (!post(port, std::move(reply))) {
    std::printf("orvane_core: warning: a message for port %" PRId64
                " could not be posted and was dropped\n",
                port);
    std::fflush(stdout);
  }
}

bool post_stream_item(std::int64_t port, ReplyBuffer reply) {
  return !post(port, std::move(reply));
}

OrvaneShutdownCallback new_shutdown_registration() {
  shutdown_registrations.fetch_add(1);
  return &shutdown_callback;
}

}  // namespace tavrel::core::bridge

// Defined beside the posting that hands it out; exported by the library.
ORVANE_EXPORT void free_reply_buffer(void*, void* peer) {
  auto* owner = static_cast<tavrel::core::bridge::PostedArray*>(peer);
  if (owner == nullptr) return;
  tavrel::core::bridge::free_reply_bytes(owner->data, owner->allocation_length);
  delete owner;
}
