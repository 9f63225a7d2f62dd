#pragma once

#include "orvane_core.h"

// The core library's entry points that the client calls, bound once when
// the library is loaded. The client never calls free_request_buffer (every
// area it fills goes to a dispatcher) nor deliver_callback_output (no
// operation takes a callback); free_reply_buffer is called by the posted
// messages' owner, never directly.
namespace tavrel::client::bridge {

struct CoreEntryPoints {
  int32_t (*interfaceContentHash)(void) = nullptr;
  void (*registerPostFunction)(OrvanePostFunction) = nullptr;
  intptr_t (*initEngineApi)(void*) = nullptr;
  OrvaneShutdownCallback (*newShutdownCallback)(void) = nullptr;
  uint8_t* (*newRequestBuffer)(int32_t) = nullptr;
  uint8_t* (*resizeRequestBuffer)(uint8_t*, int32_t, int32_t) = nullptr;
  void (*freeRequestBuffer)(uint8_t*, int32_t) = nullptr;
  void (*dispatchAsyncCall)(int32_t, int64_t, uint8_t*, int32_t, int32_t) = nullptr;
  OrvaneSyncReply (*dispatchSyncCall)(int32_t, uint8_t*, int32_t, int32_t) = nullptr;
  void (*freeSyncReply)(OrvaneSyncReply) = nullptr;
};

}  // namespace tavrel::client::bridge
