// The twelve C entry points of liborvane_core. Each hands over to the bridge
// at once; none lets a failure cross into the caller: the dispatchers guard
// every call, and what no guard covers (an id a dispatcher does not serve, a
// negative buffer length, a failure in deliver_callback_output) ends the
// process.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <new>

#include "bridge/bridge_failure.h"
#include "bridge/bridge_handler.h"
#include "bridge/owned_request.h"
#include "bridge/posting.h"
#include "bridge/reply_buffer.h"
#include "bridge_dispatch.h"
#include "orvane_core.h"

namespace {

namespace bridge = tavrel::core::bridge;

std::atomic<void*> engine_api{nullptr};

}  // namespace

extern "C" {

ORVANE_EXPORT int32_t interface_content_hash(void) { return bridge::kInterfaceContentHash; }

ORVANE_EXPORT void register_post_function(OrvanePostFunction post) {
  bridge::store_post_function(post);
}

ORVANE_EXPORT intptr_t init_engine_api(void* data) {
  engine_api.store(data);
  return 0;
}

ORVANE_EXPORT OrvaneShutdownCallback new_shutdown_callback(void) {
  return bridge::new_shutdown_registration();
}

ORVANE_EXPORT uint8_t* new_request_buffer(int32_t length) {
  if (length < 0) bridge::stop_process("new_request_buffer: negative length");
  if (length == 0) return nullptr;
  auto* data = static_cast<uint8_t*>(std::calloc(static_cast<std::size_t>(length), 1));
  if (data == nullptr) bridge::stop_process("new_request_buffer: out of memory");
  return data;
}

ORVANE_EXPORT uint8_t* resize_request_buffer(uint8_t* data, int32_t old_length,
                                             int32_t new_length) {
  if (old_length < 0 || new_length < 0) {
    bridge::stop_process("resize_request_buffer: negative length");
  }
  if (new_length <= old_length) return data;
  // A new area rather than realloc, so the old bytes can be zeroed.
  uint8_t* grown = new_request_buffer(new_length);
  if (old_length > 0) std::memcpy(grown, data, static_cast<std::size_t>(old_length));
  bridge::free_request_bytes(data, old_length);
  return grown;
}

ORVANE_EXPORT void free_request_buffer(uint8_t* data, int32_t length) {
  if (length == 0) return;
  bridge::free_request_bytes(data, length);
}

ORVANE_EXPORT void dispatch_async_call(int32_t function_id, int64_t reply_port, uint8_t* request,
                                       int32_t allocation_length, int32_t data_length) {
  bridge::host_called();
  bridge::dispatch_async(function_id, reply_port, request, allocation_length, data_length);
}

ORVANE_EXPORT OrvaneSyncReply dispatch_sync_call(int32_t function_id, uint8_t* request,
                                                 int32_t allocation_length, int32_t data_length) {
  bridge::host_called();
  bridge::ReplyBuffer reply =
      bridge::dispatch_sync(function_id, request, allocation_length, data_length);
  const auto length = static_cast<int32_t>(reply.length());
  try {
    return OrvaneSyncReply{reply.release_trimmed(), length};
  } catch (...) {
    bridge::stop_process("dispatch_sync_call: out of memory while trimming a reply");
  }
}

ORVANE_EXPORT void free_sync_reply(OrvaneSyncReply reply) {
  if (reply.length <= 0) return;
  bridge::free_reply_bytes(reply.data, static_cast<std::size_t>(reply.length));
}

// free_reply_buffer is defined in bridge/posting.cpp, beside the posting that
// hands it out as every message's finalizer.

ORVANE_EXPORT void deliver_callback_output(int32_t call, uint8_t* data, int32_t allocation_length,
                                           int32_t data_length) {
  bridge::host_called();
  try {
    bridge::bridge_handler();
    if (data_length < 0 || data_length > allocation_length) {
      bridge::free_request_bytes(data, allocation_length);
      return;
    }
    bridge::deliver_callback(call,
                             bridge::ReplyBuffer(data, static_cast<std::size_t>(data_length),
                                                 static_cast<std::size_t>(allocation_length)));
  } catch (const std::exception& failure) {
    bridge::stop_process(failure.what());
  }
}

}  // extern "C"
