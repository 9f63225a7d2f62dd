// A stand-in for the core library built from another interface: its hash
// differs from the client's by one bit, and every other entry point only
// counts that it was reached. The client must stop at the hash.
#include "client/foundation/bridge/client_interface_hash.h"
#include "orvane_core.h"

namespace {

int32_t g_other_calls = 0;

}  // namespace

extern "C" {

ORVANE_EXPORT int32_t other_interface_calls(void) { return g_other_calls; }

ORVANE_EXPORT int32_t interface_content_hash(void) {
  return tavrel::client::bridge::kInterfaceContentHash ^ 1;
}

ORVANE_EXPORT void register_post_function(OrvanePostFunction) { ++g_other_calls; }
ORVANE_EXPORT intptr_t init_engine_api(void*) { return ++g_other_calls, 0; }
ORVANE_EXPORT OrvaneShutdownCallback new_shutdown_callback(void) {
  return ++g_other_calls, nullptr;
}
ORVANE_EXPORT uint8_t* new_request_buffer(int32_t) { return ++g_other_calls, nullptr; }
ORVANE_EXPORT uint8_t* resize_request_buffer(uint8_t*, int32_t, int32_t) {
  return ++g_other_calls, nullptr;
}
ORVANE_EXPORT void free_request_buffer(uint8_t*, int32_t) { ++g_other_calls; }
ORVANE_EXPORT void dispatch_async_call(int32_t, int64_t, uint8_t*, int32_t, int32_t) {
  ++g_other_calls;
}
ORVANE_EXPORT OrvaneSyncReply dispatch_sync_call(int32_t, uint8_t*, int32_t, int32_t) {
  ++g_other_calls;
  return OrvaneSyncReply{};
}
ORVANE_EXPORT void free_sync_reply(OrvaneSyncReply) { ++g_other_calls; }
ORVANE_EXPORT void free_reply_buffer(void*, void*) { ++g_other_calls; }

}  // extern "C"
