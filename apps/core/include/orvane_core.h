/* The C interface of the core library liborvane_core.
 *
 * The user interface reaches the core only through these twelve functions.
 * A call is numbered by its function id; its arguments travel in a request
 * buffer that the core allocates (new_request_buffer), the caller fills and
 * hands back with the call, after which the core owns and frees it. Every
 * reply starts with one action byte (ORVANE_REPLY_*).
 *
 * Synchronous calls return their reply as an OrvaneSyncReply, which the
 * caller hands back once to free_sync_reply. Asynchronous calls and stream
 * items are posted to a port of the user-interface runtime through the post
 * function the runtime registered: each is an external byte array whose
 * finalizer (free_reply_buffer) the runtime calls once it no longer needs
 * the bytes.
 *
 * Thread rules: every function may be called from any thread, several at
 * once. The post function is called from the core's worker threads and the
 * sync runtime's threads.
 *
 * The host's end: the core's threads live until the process ends, and each
 * posts its reply or stream item whenever it is ready, through the post
 * function last stored. Nothing tells the core that the runtime behind
 * that function has gone: an interpreter that finalises at exit frees its
 * callback and its state while the process, and the core's threads, still
 * run, and a post then crashes the process. A host whose runtime can end
 * before the process does must therefore call the function that
 * new_shutdown_callback gave it while that runtime still takes posts (an
 * interpreter: among its exit functions, which run before it finalises).
 * The core guesses at such an end only from a thread ended inside the post
 * function (posts then wait until the host calls in again, for at most a
 * second) and from the process's exit (every later post is dropped); a
 * reply finished in between, with no thread ended before it, is posted.
 */
#ifndef ORVANE_CORE_H
#define ORVANE_CORE_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define ORVANE_EXPORT __declspec(dllexport)
#else
#define ORVANE_EXPORT __attribute__((visibility("default")))
#endif

/* The first byte of every reply and stream item. */
enum {
  ORVANE_REPLY_SUCCESS = 0,
  ORVANE_REPLY_ERROR = 1,
  ORVANE_REPLY_END_OF_STREAM = 2,
  ORVANE_REPLY_FAILURE = 3
};

/* The element kind of a posted array: unsigned bytes. */
enum { ORVANE_ELEMENT_UINT8 = 1 };

/* The reply of a synchronous call: `length` bytes at `data`, owned by the
 * core until handed to free_sync_reply. */
typedef struct OrvaneSyncReply {
  uint8_t* data;
  int32_t length;
} OrvaneSyncReply;

/* Called by the runtime with its own callback data (ignored by the core) and
 * the array's peer, once, when it no longer needs the array. */
typedef void (*OrvaneFinalizer)(void* callback_data, void* peer);

/* One posted message: an external array of `length` elements of
 * `element_kind` at `data`. The runtime takes the array without copying and
 * calls `finalizer(callback data, peer)` when it is done with it. The record
 * itself belongs to the caller of the post function and lives only for the
 * duration of that call. */
typedef struct OrvaneExternalArray {
  uint8_t element_kind;
  int64_t length;
  uint8_t* data;
  void* peer;
  OrvaneFinalizer finalizer;
} OrvaneExternalArray;

/* Queues `message` on `port`; true when queued (the runtime then owns the
 * array), false when refused (the core finalizes the array itself). */
typedef bool (*OrvanePostFunction)(int64_t port, OrvaneExternalArray* message);

/* Called by the user interface when it shuts down; the argument is ignored. */
typedef void (*OrvaneShutdownCallback)(void* unused);

/* The interface content hash the core was generated with. No state. */
ORVANE_EXPORT int32_t interface_content_hash(void);

/* Stores the runtime's post function, replacing the previous one. */
ORVANE_EXPORT void register_post_function(OrvanePostFunction post);

/* Keeps the runtime's native interface data; returns 0. */
ORVANE_EXPORT intptr_t init_engine_api(void* data);

/* Counts one user-interface instance and returns the function it calls when
 * it shuts down. Once every counted instance has called it, the core stops
 * posting: later posts are finalized at once and reported delivered.
 * Calling it is the host's duty when its runtime can end before the process
 * (see the host's end, above); afterwards the host may still call in, and
 * its calls run, but their replies are dropped. */
ORVANE_EXPORT OrvaneShutdownCallback new_shutdown_callback(void);

/* A new zero-filled area of `length` bytes (NULL for 0). REQUIRES: length is
 * not negative; a negative length ends the process. */
ORVANE_EXPORT uint8_t* new_request_buffer(int32_t length);

/* Grows the area at `data` from `old_length` to `new_length` bytes, zeroing
 * the added bytes, and returns its (possibly moved) address; never shrinks. */
ORVANE_EXPORT uint8_t* resize_request_buffer(uint8_t* data, int32_t old_length, int32_t new_length);

/* Zeroes and frees an area of `length` bytes; nothing for length 0. */
ORVANE_EXPORT void free_request_buffer(uint8_t* data, int32_t length);

/* Starts the asynchronous or stream operation `function_id` with the
 * arguments in the first `data_length` bytes of the `allocation_length`
 * bytes at `request`, which the core takes over. Exactly one reply reaches
 * `reply_port` later. An id that is not an asynchronous or stream operation
 * ends the process. */
ORVANE_EXPORT void dispatch_async_call(int32_t function_id, int64_t reply_port, uint8_t* request,
                                       int32_t allocation_length, int32_t data_length);

/* Runs the synchronous operation `function_id` on the calling thread and
 * returns its reply. The core takes over the request. An id that is not a
 * synchronous operation ends the process. */
ORVANE_EXPORT OrvaneSyncReply dispatch_sync_call(int32_t function_id, uint8_t* request,
                                                 int32_t allocation_length, int32_t data_length);

/* Frees a reply that dispatch_sync_call returned. */
ORVANE_EXPORT void free_sync_reply(OrvaneSyncReply reply);

/* The finalizer of every posted reply and stream item. */
ORVANE_EXPORT void free_reply_buffer(void* callback_data, void* peer);

/* Hands the core the reply of a user-interface callback numbered `call`; the
 * core takes over the buffer. No operation waits on one, so the buffer is
 * freed. */
ORVANE_EXPORT void deliver_callback_output(int32_t call, uint8_t* data, int32_t allocation_length,
                                           int32_t data_length);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_CORE_H */
