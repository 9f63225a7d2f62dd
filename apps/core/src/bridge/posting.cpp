#include "bridge/posting.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <new>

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
  if (shutdown_registrations.fetch_sub(1) == 1) post_function.store(&discard_message);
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
  const OrvanePostFunction function = post_function.load();
  if (function != nullptr && function(port, &message)) return true;
  free_reply_buffer(nullptr, owner);
  return false;
}

}  // namespace

void store_post_function(OrvanePostFunction post) { post_function.store(post); }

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
