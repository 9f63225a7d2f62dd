/* Drives liborvane_core through its C interface only, the way the user
 * interface's runtime does: loads the library by its bare name, looks up each
 * entry point, posts replies onto per-port queues and finalizes each message
 * once it has been read. Cases that end the process, or that need a process
 * of their own, run in a child started from this same program.
 *
 * Usage: bridge_harness            runs every case
 *        bridge_harness case NAME  runs one child case (used by the above)
 * Exit status 0 when every check passed. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "orvane_core.h"

/* ---- the library --------------------------------------------------------- */

static struct {
  /* These pointers stay null until load_core fills them, so it must run first in the parent and
     again in each child, which starts as a fresh program. */
  int32_t (*interface_content_hash)(void);
  void (*register_post_function)(OrvanePostFunction);
  intptr_t (*init_engine_api)(void*);
  OrvaneShutdownCallback (*new_shutdown_callback)(void);
  uint8_t* (*new_request_buffer)(int32_t);
  uint8_t* (*resize_request_buffer)(uint8_t*, int32_t, int32_t);
  void (*free_request_buffer)(uint8_t*, int32_t);
  void (*dispatch_async_call)(int32_t, int64_t, uint8_t*, int32_t, int32_t);
  OrvaneSyncReply (*dispatch_sync_call)(int32_t, uint8_t*, int32_t, int32_t);
  void (*free_sync_reply)(OrvaneSyncReply);
  /* Also used as an identity: post_message compares each message's finalizer with this pointer. */
  void (*free_reply_buffer)(void*, void*);
  void (*deliver_callback_output)(int32_t, uint8_t*, int32_t, int32_t);
} core;

/* Raised only in the parent, where the checks run. Children report through their exit status and
   their output. */
static int failures = 0;

/* Records the failure and goes on, so one run shows every fault. The message arguments are
   evaluated only when the condition is false. */
#define CHECK(condition, ...)                                \
  do {                                                       \
    if (!(condition)) {                                      \
      fprintf(stderr, "FAILED %s:%d: ", __FILE__, __LINE__); \
      fprintf(stderr, __VA_ARGS__);                          \
      fprintf(stderr, "\n");                                 \
      failures++;                                            \
    }                                                        \
  } while (0)

/* Exit status 2 means the harness could not be set up; failed checks end with 1. */
static void* lookup(void* library, const char* name) {
  void* symbol = dlsym(library, name);
  if (symbol == NULL) {
    fprintf(stderr, "missing entry point %s: %s\n", name, dlerror());
    exit(2);
  }
  return symbol;
}

static void load_core(void) {
  /* A bare name leaves the search to the dynamic loader's paths. RTLD_NOW makes unresolved symbols
     fail here and not in the middle of a case. The casts below store through void** because ISO C
     has no conversion from an object pointer to a function pointer. */
  void* library = dlopen("liborvane_core.so", RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    fprintf(stderr, "cannot load liborvane_core.so: %s\n", dlerror());
    exit(2);
  }
  *(void**)&core.interface_content_hash = lookup(library, "interface_content_hash");
  *(void**)&core.register_post_function = lookup(library, "register_post_function");
  *(void**)&core.init_engine_api = lookup(library, "init_engine_api");
  *(void**)&core.new_shutdown_callback = lookup(library, "new_shutdown_callback");
  *(void**)&core.new_request_buffer = lookup(library, "new_request_buffer");
  *(void**)&core.resize_request_buffer = lookup(library, "resize_request_buffer");
  *(void**)&core.free_request_buffer = lookup(library, "free_request_buffer");
  *(void**)&core.dispatch_async_call = lookup(library, "dispatch_async_call");
  *(void**)&core.dispatch_sync_call = lookup(library, "dispatch_sync_call");
  *(void**)&core.free_sync_reply = lookup(library, "free_sync_reply");
  *(void**)&core.free_reply_buffer = lookup(library, "free_reply_buffer");
  *(void**)&core.deliver_callback_output = lookup(library, "deliver_callback_output");
}

/* ---- the runtime: per-port queues ------------------------------------------ */

#define MAX_PORTS 64
/* A further message for a port that already holds this many is refused, not waited for. */
#define MAX_QUEUED 64

/* A message taken over from the core. `data` stays the core's memory until `finalizer` is called
   with `peer`, which must happen exactly once. */
typedef struct {
  uint8_t* data;
  int64_t length;
  void* peer;
  OrvaneFinalizer finalizer;
} Queued;

/* First in, first out: items[0] is the next to be read and `count` is where the next one goes. */
typedef struct {
  int64_t port;
  bool closed;
  int count;
  Queued items[MAX_QUEUED];
} PortQueue;

/* Guards the queues, the counters, announce_posts and host_exit, because posts arrive on the
   core's own threads. */
static pthread_mutex_t queue_mutex = PTHREAD_MUTEX_INITIALIZER;
/* Shared by all ports and by the planned thread exits, so it is broadcast and each waiter tests
   its own condition again. */
static pthread_cond_t queue_arrived = PTHREAD_COND_INITIALIZER;
static PortQueue queues[MAX_PORTS];
static int port_count = 0;
/* Each accepted message owes one finalizer call; check_finalized compares this with `finalized` at
   the end. Refused messages are left to the core and are not finalized here. */
static long posts_accepted = 0;
static long posts_refused = 0;
static long finalized = 0;
static long foreign_finalizers = 0; /* posts whose finalizer is not the exported one */
static bool announce_posts = false; /* children: say each post on stdout */

/* Call with queue_mutex held. An unknown port gets an empty queue, so waiting for a port before
   its first post works. Entries are not removed, so the pointer stays valid, but each port uses up
   one of the MAX_PORTS places for the life of the process. */
static PortQueue* queue_of(int64_t port) {
  for (int i = 0; i < port_count; i++) {
    if (queues[i].port == port) return &queues[i];
  }
  if (port_count == MAX_PORTS) {
    fprintf(stderr, "too many ports\n");
    exit(2);
  }
  queues[port_count].port = port;
  return &queues[port_count++];
}

/* Runs on whichever thread the core posts from. Returning true takes over the message; returning
   false leaves it, and the duty to free it, with the core. */
static bool post_message(int64_t port, OrvaneExternalArray* message) {
  pthread_mutex_lock(&queue_mutex);
  /* Read under the lock and used after it, so that printing does not hold up other posts. */
  const bool announce = announce_posts;
  PortQueue* queue = queue_of(port);
  if (message->finalizer != core.free_reply_buffer) foreign_finalizers++;
  /* Refused when the port is closed, the queue is full or the elements are not bytes. */
  bool accepted =
      !queue->closed && queue->count < MAX_QUEUED && message->element_kind == ORVANE_ELEMENT_UINT8;
  if (accepted) {
    /* Keeps the fields and not the pointer, so nothing here depends on how long the array
       structure itself lives. */
    Queued item = {message->data, message->length, message->peer, message->finalizer};
    queue->items[queue->count++] = item;
    posts_accepted++;
  } else {
    posts_refused++;
  }
  pthread_mutex_unlock(&queue_mutex);
  /* Signalling after the unlock loses no wakeup: a waiter tests the count under the same mutex
     before it sleeps. */
  pthread_cond_broadcast(&queue_arrived);
  /* Printed for refused messages too, since the children check that no post was attempted. The
     flush matters because a child's standard output is a file and the process may end abruptly. */
  if (announce) {
    printf("POSTED %lld\n", (long long)port);
    fflush(stdout);
  }
  return accepted;
}

/* Later posts to the port are refused; messages already queued stay readable. */
static void close_port(int64_t port) {
  pthread_mutex_lock(&queue_mutex);
  queue_of(port)->closed = true;
  pthread_mutex_unlock(&queue_mutex);
}

/* A copy of the next message of `port` (waiting up to `wait_ms`), finalized
 * as the runtime does once nothing refers to it; NULL when none came. */
static uint8_t* next_message(int64_t port, int64_t* length, int wait_ms) {
  struct timespec deadline;
  /* The wait takes an absolute time, and a condition variable with default attributes measures it
     on the realtime clock. */
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += wait_ms / 1000;
  deadline.tv_nsec += (long)(wait_ms % 1000) * 1000000L;
  /* Carries into the seconds, as the wait rejects a nanosecond part of a full second or more.
     Waiting 1500 ms from .7 s gives 1,200,000,000 ns, which becomes one more second and
     200,000,000 ns. */
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec++;
    deadline.tv_nsec -= 1000000000L;
  }
  pthread_mutex_lock(&queue_mutex);
  PortQueue* queue = queue_of(port);
  /* A wakeup may be spurious or meant for another port, so the count decides. It is tested once
     more after the loop because a message may have come just at the deadline. */
  while (queue->count == 0) {
    if (pthread_cond_timedwait(&queue_arrived, &queue_mutex, &deadline) != 0) break;
  }
  if (queue->count == 0) {
    pthread_mutex_unlock(&queue_mutex);
    return NULL;
  }
  Queued item = queue->items[0];
  /* Moves the rest down one place to keep the order; with a single message zero bytes are moved. */
  memmove(queue->items, queue->items + 1, sizeof(Queued) * (size_t)(queue->count - 1));
  queue->count--;
  pthread_mutex_unlock(&queue_mutex);
  /* The extra byte keeps the size above zero, so that an empty message still gives a pointer and
     NULL can mean that none came. The caller frees the copy. */
  uint8_t* copy = malloc((size_t)item.length + 1);
  memcpy(copy, item.data, (size_t)item.length);
  *length = item.length;
  /* Only after the copy, since this releases the memory that item.data points to. It is core code,
     so it runs without the mutex. */
  item.finalizer(NULL, item.peer);
  pthread_mutex_lock(&queue_mutex);
  finalized++;
  pthread_mutex_unlock(&queue_mutex);
  return copy;
}

/* A snapshot: 0 says that nothing has arrived yet. Callers that want to show that nothing will
   come sleep first. */
static int pending(int64_t port) {
  pthread_mutex_lock(&queue_mutex);
  int count = queue_of(port)->count;
  pthread_mutex_unlock(&queue_mutex);
  return count;
}

/* ---- calls --------------------------------------------------------------- */

typedef struct {
  /* Bytes are appended as in the bridge's request format; `length` is both the size so far and the
     position of the next write. */
  uint8_t bytes[512];
  int32_t length;
} Request;

static void put(Request* request, const void* bytes, int32_t count) {
  memcpy(request->bytes + request->length, bytes, (size_t)count);
  request->length += count;
}
/* Copies the host's own byte order, which equals the wire order on a little-endian machine: 6 is
   sent as 06 00 00 00. */
static void put_u32(Request* request, uint32_t value) { put(request, &value, 4); }
/* A byte count, then the bytes without the terminating zero: "123456" takes 4 + 6 = 10 bytes. */
static void put_text(Request* request, const char* text) {
  put_u32(request, (uint32_t)strlen(text));
  put(request, text, (int32_t)strlen(text));
}
static void put_bytes(Request* request, const uint8_t* bytes, uint32_t count) {
  put_u32(request, count);
  put(request, bytes, (int32_t)count);
}

/* The request in a core buffer with `extra` spare bytes. */
static uint8_t* core_buffer(const Request* request, int32_t extra) {
  /* Callers pass the buffer straight to one core call and do not touch or free it afterwards. The
     spare bytes make the allocation longer than the data, two lengths the core is told separately. */
  uint8_t* data = core.new_request_buffer(request->length + extra);
  if (request->length > 0) memcpy(data, request->bytes, (size_t)request->length);
  return data;
}

typedef struct {
  uint8_t* data;
  int64_t length;
} Reply;

/* Three spare bytes are added to each request so that a core that mixed up the two lengths would
   show it: a six-digit PIN is 10 bytes of data in an allocation of 13. */
static Reply sync_call(int32_t id, const Request* request) {
  OrvaneSyncReply reply =
      core.dispatch_sync_call(id, core_buffer(request, 3), request->length + 3, request->length);
  /* Copied so that the core's reply goes back to free_sync_reply at once and the caller has an
     ordinary malloc block for release(). */
  Reply copy = {malloc((size_t)reply.length + 1), reply.length};
  memcpy(copy.data, reply.data, (size_t)reply.length);
  core.free_sync_reply(reply);
  return copy;
}

/* Starts above the small fixed ports used in some cases. Each call gets a port of its own, so a
   late or second reply cannot be taken for the answer to another call. */
static int64_t next_port_number = 100;

/* A reply that arrives before the wait begins is already in the queue. After 20 seconds without
   one, data is NULL and length 0, which reply_is and failure_text treat as no match. */
static Reply async_call_on(int32_t id, int64_t port, const Request* request) {
  core.dispatch_async_call(id, port, core_buffer(request, 0), request->length, request->length);
  Reply reply = {NULL, 0};
  reply.data = next_message(port, &reply.length, 20000);
  return reply;
}

static Reply async_call(int32_t id, const Request* request) {
  return async_call_on(id, next_port_number++, request);
}

/* The length must match as well, so trailing bytes in a reply are a failure. */
static bool reply_is(Reply reply, const uint8_t* bytes, int64_t length) {
  return reply.data != NULL && reply.length == length &&
         memcmp(reply.data, bytes, (size_t)length) == 0;
}

/* The list appears twice, but inside sizeof it is only measured, so the expected length cannot
   drift from the expected bytes. */
#define REPLY_IS(reply, ...) \
  reply_is((reply), (const uint8_t[]){__VA_ARGS__}, sizeof((const uint8_t[]){__VA_ARGS__}))

/* The text of a failure reply (action 3), or NULL. */
static char* failure_text(Reply reply) {
  /* The layout is the action byte, a four-byte count and then the text; a text of 27 bytes makes a
     reply of 32. */
  if (reply.data == NULL || reply.length < 5 || reply.data[0] != ORVANE_REPLY_FAILURE) return NULL;
  uint32_t length;
  memcpy(&length, reply.data + 1, 4);
  /* The count must fill the reply exactly; anything else is treated as no failure text at all. */
  if ((int64_t)length + 5 != reply.length) return NULL;
  /* The caller frees the text. free(NULL) does nothing, so callers free it without testing. */
  char* text = malloc(length + 1);
  memcpy(text, reply.data + 5, length);
  text[length] = 0;
  return text;
}

/* NULL gives false, so a reply that is not a failure reply fails the check that wanted a text. */
static bool starts_with(const char* text, const char* prefix) {
  return text != NULL && strncmp(text, prefix, strlen(prefix)) == 0;
}

static void release(Reply reply) { free(reply.data); }

/* ---- children ------------------------------------------------------------ */

static char program[4096];
/* mkdtemp writes the real name over the X's, so this must be a writable array. A child still holds
   the template and gets the real folder as an argument. */
static char scratch[] = "/tmp/bridge_harness_XXXXXX";

/* `status` is the raw waitpid value, to be read with WIFEXITED and WEXITSTATUS. Output longer than
   an array is cut. */
typedef struct {
  int status;
  char out[8192];
  char err[65536];
} ChildResult;

/* A file that cannot be opened reads as an empty string, so the content check of the caller fails
   and not this function. */
static void read_file(const char* path, char* into, size_t size) {
  FILE* file = fopen(path, "r");
  size_t got = file ? fread(into, 1, size - 1, file) : 0;
  into[got] = 0;
  if (file) fclose(file);
}

/* Output goes to files, so a talkative child cannot block on a full pipe. Files are named after
   the case and truncated on each run, and they are read here before the same case can run again. */
static void run_child(const char* name, const char* argument, ChildResult* result) {
  char out_path[4200], err_path[4200];
  snprintf(out_path, sizeof out_path, "%s/%s.out", scratch, name);
  snprintf(err_path, sizeof err_path, "%s/%s.err", scratch, name);
  /* The parent has the core's threads by now and a fork carries over only the calling one, so the
     child goes straight on to exec and starts the program anew. */
  pid_t child = fork();
  if (child == 0) {
    int out = open(out_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    /* Five arguments in all, which is what main requires for a child. An empty `argument` still
       counts as one. */
    execl(program, program, "case", name, argument, scratch, (char*)NULL);
    /* Reached only when exec fails. _exit leaves the stdio buffers inherited from the parent
       unflushed, so its output is not written twice. */
    _exit(127);
  }
  waitpid(child, &result->status, 0);
  read_file(out_path, result->out, sizeof result->out);
  read_file(err_path, result->err, sizeof result->err);
}

/* Counts occurrences of `needle`, so two on one line count as two. */
static int count_lines(const char* text, const char* needle) {
  int count = 0;
  for (const char* at = strstr(text, needle); at; at = strstr(at + 1, needle)) count++;
  return count;
}

/* Child: starts the core on a data folder of its own with `platform` and
 * prints the edition's reply bytes. */
static int child_edition(const char* platform, const char* folder) {
  core.register_post_function(post_message);
  char data_dir[4200];
  snprintf(data_dir, sizeof data_dir, "%s/edition-%s", folder, platform);
  Request config = {{0}, 0};
  put_text(&config, data_dir);
  put_text(&config, platform);
  put_text(&config, "harness");
  /* Call 42 must succeed before the edition is asked for; until then call 6 answers with an error.
     Status 3 tells the parent that this step failed. */
  Reply started = async_call(42, &config);
  if (!REPLY_IS(started, 0)) return 3;
  Request none = {{0}, 0};
  Reply edition = sync_call(6, &none);
  /* Hexadecimal text lets the parent compare with strstr; "android" gives EDITION 00 01 00 00 00. */
  printf("EDITION");
  for (int64_t i = 0; i < edition.length; i++) printf(" %02x", edition.data[i]);
  printf("\n");
  release(started);
  release(edition);
  return 0;
}

/* Child: one call that no dispatcher serves. */
static int child_unreachable(const char* which) {
  /* A post function is registered so that a reply sent by mistake would be seen as a POSTED line
     in the output. */
  core.register_post_function(post_message);
  pthread_mutex_lock(&queue_mutex);
  announce_posts = true;
  pthread_mutex_unlock(&queue_mutex);
  Request none = {{0}, 0};
  /* Sends one call in the form the name spells out. 6 is a synchronous operation; 21, 0 and 115
     are tried both ways and neither dispatcher may serve them. */
  if (strcmp(which, "async6") == 0) core.dispatch_async_call(6, 1, core_buffer(&none, 0), 0, 0);
  if (strcmp(which, "sync2") == 0) core.dispatch_sync_call(2, core_buffer(&none, 0), 0, 0);
  if (strcmp(which, "async21") == 0) core.dispatch_async_call(21, 1, core_buffer(&none, 0), 0, 0);
  if (strcmp(which, "sync21") == 0) core.dispatch_sync_call(21, core_buffer(&none, 0), 0, 0);
  if (strcmp(which, "async0") == 0) core.dispatch_async_call(0, 1, core_buffer(&none, 0), 0, 0);
  if (strcmp(which, "sync0") == 0) core.dispatch_sync_call(0, core_buffer(&none, 0), 0, 0);
  if (strcmp(which, "async115") == 0) core.dispatch_async_call(115, 1, core_buffer(&none, 0), 0, 0);
  if (strcmp(which, "sync115") == 0) core.dispatch_sync_call(115, core_buffer(&none, 0), 0, 0);
  /* Leaves time for a fault on another thread to end the process before this one returns. */
  usleep(200000);
  return 0; /* reaching this is the fault */
}

/* Child: no post function stored. Three asynchronous calls, each dropped
 * with one warning; a synchronous call still answers. */
static int child_no_post_function(void) {
  Request none = {{0}, 0};
  for (int i = 0; i < 3; i++) {
    /* Dispatched without waiting, because no reply can arrive and async_call would sit out its 20
       seconds for each. */
    core.dispatch_async_call(41, 500 + i, core_buffer(&none, 0), 0, 0);
  }
  Reply pin = sync_call(66, &none);
  bool answered = REPLY_IS(pin, 0, 6, 0, 0, 0);
  release(pin);
  /* Time for the three replies to be dropped and their warnings written before the process ends. */
  usleep(500000);
  fflush(stdout);
  return answered ? 0 : 3;
}

/* Child: posts go through until the last of two shutdown callbacks, then
 * are finalized silently without reaching the runtime. */
static int child_shutdown(void) {
  core.register_post_function(post_message);
  OrvaneShutdownCallback first = core.new_shutdown_callback();
  OrvaneShutdownCallback second = core.new_shutdown_callback();
  Request none = {{0}, 0};
  /* One callback is still outstanding, so the next call must be answered as usual. */
  first(NULL);
  Reply before = async_call(41, &none);
  if (!REPLY_IS(before, 0)) return 3;
  release(before);
  second(NULL);
  pthread_mutex_lock(&queue_mutex);
  /* Switched on only now, so that the legitimate reply above leaves no POSTED line for the parent
     to find. */
  announce_posts = true;
  pthread_mutex_unlock(&queue_mutex);
  /* The reply can only be looked for after a pause: the parent checks for silence in the output,
     this child for an empty queue. */
  core.dispatch_async_call(41, 900, core_buffer(&none, 0), 0, 0);
  usleep(500000);
  return pending(900) == 0 ? 0 : 4;
}

/* Declared ahead because child_host_exit needs it before the stream checks define it. */
static int64_t new_sink(char* text, size_t size);

/* Child: the host's post function ends the thread it runs on (pthread_exit,
 * as an interpreter does at exit) when it is handed the first messages that
 * match `host_exit`; the core's threads must let that unwind through, and a
 * later asynchronous call must still be answered. */
static struct {
  /* The three fields are read and written under queue_mutex. With `left` at 0 the filter is off
     and every message goes on to post_message. */
  int64_t port; /* -1: any port */
  int action;   /* -1: any action byte */
  int left;     /* exits still to come */
} host_exit = {-1, -1, 0};

static bool exiting_post(int64_t port, OrvaneExternalArray* message) {
  pthread_mutex_lock(&queue_mutex);
  /* Port and action must both match, so an exit can be aimed at a stream's port without touching
     the reply of the call that started it. */
  bool exit_now =
      host_exit.left > 0 && (host_exit.port < 0 || port == host_exit.port) &&
      (host_exit.action < 0 || (message->length > 0 && message->data[0] == host_exit.action));
  /* Counted down under the lock, so posts arriving at the same time cannot end more threads than
     planned. */
  if (exit_now) host_exit.left--;
  /* Must come before pthread_exit: a thread that ended while holding the mutex would block every
     later post and wait. */
  pthread_mutex_unlock(&queue_mutex);
  pthread_cond_broadcast(&queue_arrived);
  if (exit_now) {
    /* An interpreter drops what it was handed as it ends the thread. */
    message->finalizer(NULL, message->peer);
    /* Does not return, so the core gets no answer about the message. That is why it was finalized
       just above, and why it is missing from the post counters. */
    pthread_exit(NULL);
  }
  return post_message(port, message);
}

/* Waits until every planned exit happened; false after 20 s. */
static bool host_exits_done(void) {
  struct timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += 20;
  pthread_mutex_lock(&queue_mutex);
  /* The condition variable also signals ordinary messages, so the remaining count is tested after
     each wakeup. */
  while (host_exit.left > 0) {
    if (pthread_cond_timedwait(&queue_arrived, &queue_mutex, &deadline) != 0) break;
  }
  const bool done = host_exit.left == 0;
  pthread_mutex_unlock(&queue_mutex);
  return done;
}

/* Sets all three under one lock, so a post cannot see a new port with an old action or count. */
static void plan_host_exits(int64_t port, int action, int count) {
  pthread_mutex_lock(&queue_mutex);
  host_exit.port = port;
  host_exit.action = action;
  host_exit.left = count;
  pthread_mutex_unlock(&queue_mutex);
}

/* init_core on a folder of the child's own, then a vault when `unlock`. */
static bool start_child_core(const char* folder, const char* name, bool unlock) {
  char data_dir[4200];
  /* The case name in the path gives each child a fresh folder, so creating the vault does not meet
     one from an earlier case. */
  snprintf(data_dir, sizeof data_dir, "%s/host-exit-%s", folder, name);
  Request config = {{0}, 0};
  put_text(&config, data_dir);
  put_text(&config, "linux");
  put_text(&config, "harness");
  Reply started = async_call(42, &config);
  bool ok = REPLY_IS(started, 0);
  release(started);
  if (!ok || !unlock) return ok;
  Request create = {{0}, 0};
  put_text(&create, "123456");
  Reply enrollment = async_call(20, &create);
  /* Only the leading 0 is checked, because the rest holds a new device secret. */
  ok = enrollment.data != NULL && enrollment.data[0] == 0;
  release(enrollment);
  return ok;
}

/* Each step returns its own status, so the number the parent prints tells which wait or reply
   failed. */
static int child_host_exit(const char* which, const char* folder) {
  core.register_post_function(exiting_post);
  Request none = {{0}, 0};
  char sink_text[32];
  int64_t sink = new_sink(sink_text, sizeof sink_text);
  Request watch = {{0}, 0};
  put_text(&watch, sink_text);
  if (strcmp(which, "reply") == 0) {
    /* As many ended threads as the pool has workers: only replacements can
       answer the call after them. */
    long workers = sysconf(_SC_NPROCESSORS_ONLN);
    if (workers < 1) workers = 1;
    plan_host_exits(-1, ORVANE_REPLY_SUCCESS, (int)workers);
    for (long i = 0; i < workers; i++) {
      /* Sent without waiting, since each reply is the message that ends its thread and so does not
         reach a queue. */
      core.dispatch_async_call(41, 600 + i, core_buffer(&none, 0), 0, 0);
    }
    if (!host_exits_done()) return 3;
  } else if (strcmp(which, "item") == 0 || strcmp(which, "end") == 0) {
    const bool item = strcmp(which, "item") == 0;
    if (!start_child_core(folder, which, true)) return 4;
    /* Picks the message that ends the thread: the first item, or the end of the stream. Replies to
       calls arrive on other ports and are not affected. */
    plan_host_exits(sink, item ? ORVANE_REPLY_SUCCESS : ORVANE_REPLY_END_OF_STREAM, 1);
    Reply started = async_call(113, &watch);
    if (!REPLY_IS(started, 0)) return 5;
    release(started);
    if (item) {
      /* Waiting for the exit first shows that the end below was sent after the posting thread had
         gone. */
      if (!host_exits_done()) return 6;
      /* The stream's task was dropped with the ended thread: its end still
         comes, from the runtime's other thread. */
      int64_t length = 0;
      uint8_t* end = next_message(sink, &length, 5000);
      if (end == NULL || length != 1 || end[0] != ORVANE_REPLY_END_OF_STREAM) return 7;
      free(end);
    } else {
      int64_t length = 0;
      /* The first item passes untouched, which shows that the stream was running before it is
         ended. */
      uint8_t* first = next_message(sink, &length, 5000);
      if (first == NULL || first[0] != ORVANE_REPLY_SUCCESS) return 8;
      free(first);
      /* Locking the vault ends the stream, and its end message is the one that ends the posting
         thread. */
      Reply locked = sync_call(56, &none);
      if (!REPLY_IS(locked, 0)) return 9;
      release(locked);
      if (!host_exits_done()) return 10;
    }
  } else if (strcmp(which, "refused_end") == 0) {
    /* Without a session the stream is refused; its end goes out alone. */
    if (!start_child_core(folder, which, false)) return 4;
    /* Planned before the call, because the end may be posted before or after the reply that
       refuses the stream. */
    plan_host_exits(sink, ORVANE_REPLY_END_OF_STREAM, 1);
    Reply refused = async_call(113, &watch);
    if (refused.data == NULL || refused.data[0] != ORVANE_REPLY_ERROR) return 5;
    release(refused);
    if (!host_exits_done()) return 6;
  } else {
    return 2;
  }
  /* The last test for each variant: the core must still have a thread able to run a call and post
     its answer. */
  Reply later = async_call(41, &none);
  const bool answered = REPLY_IS(later, 0);
  release(later);
  return answered ? 0 : 11;
}

/* Child: init_core on `data_dir`, then the theme set to dark when `set`;
 * prints the theme read back, or the CoreError (code and detail) that
 * init_core gave. */
static int child_theme(const char* data_dir, bool set) {
  core.register_post_function(post_message);
  Request config = {{0}, 0};
  put_text(&config, data_dir);
  put_text(&config, "linux");
  put_text(&config, "harness");
  Reply started = async_call(42, &config);
  if (!REPLY_IS(started, 0)) {
    /* action 1, the code, two absent counters, the detail text */
    if (started.data != NULL && started.length > 12 && started.data[0] == 1 &&
        started.data[5] == 0 && started.data[6] == 0 && started.data[7] == 1) {
      uint32_t code, length;
      memcpy(&code, started.data + 1, 4);
      memcpy(&length, started.data + 8, 4);
      /* The text starts at byte 12, after the action, the code, three flag bytes and the count. It
         must fill the reply exactly before it is printed. */
      if ((int64_t)length + 12 == started.length) {
        /* The text has no terminating zero, so its length is passed as the precision. */
        printf("ERROR %u %.*s\n", code, (int)length, (const char*)started.data + 12);
      }
    }
    release(started);
    /* Status 3 is kept for a failed start; the parent relies on it to recognise a refused store. */
    return 3;
  }
  release(started);
  if (set) {
    Request theme = {{0}, 0};
    /* 2 is the index for dark, so the line printed below becomes THEME 00 02 00 00 00. */
    put_u32(&theme, 2);
    Reply done = async_call(95, &theme);
    const bool ok = REPLY_IS(done, 0);
    release(done);
    if (!ok) return 4;
  }
  Request none = {{0}, 0};
  Reply read = sync_call(101, &none);
  printf("THEME");
  for (int64_t i = 0; i < read.length; i++) printf(" %02x", read.data[i]);
  printf("\n");
  release(read);
  return 0;
}

static int run_case(const char* name, const char* argument, const char* folder) {
  /* A child is a fresh program image, so the library must be loaded here again. It stays out of
     the cases because all of them need it. */
  load_core();
  if (strcmp(name, "edition") == 0) return child_edition(argument, folder);
  if (strcmp(name, "unreachable") == 0) return child_unreachable(argument);
  if (strcmp(name, "no_post_function") == 0) return child_no_post_function();
  if (strcmp(name, "shutdown") == 0) return child_shutdown();
  if (strcmp(name, "host_exit") == 0) return child_host_exit(argument, folder);
  if (strcmp(name, "set_theme") == 0) return child_theme(argument, true);
  if (strcmp(name, "theme") == 0) return child_theme(argument, false);
  /* An unknown name gives a nonzero status, so a misspelt case cannot pass. */
  return 2;
}

/* ---- the main sequence ----------------------------------------------------- */

static int thread_count(void) {
  /* Linux shows one entry here per thread of the process; the test on the first character drops
     "." and "..". */
  DIR* tasks = opendir("/proc/self/task");
  int count = 0;
  for (struct dirent* entry; (entry = readdir(tasks)) != NULL;) {
    if (entry->d_name[0] != '.') count++;
  }
  closedir(tasks);
  return count;
}

/* Must be the first check that calls the core: the pool starts with the first dispatched call, and
   afterwards the difference would be 0. On eight processors the count goes from n to n + 8. */
static void check_pool_start(void) {
  long processors = sysconf(_SC_NPROCESSORS_ONLN);
  if (processors < 1) processors = 1;
  int before = thread_count();
  Request none = {{0}, 0};
  Reply reply = sync_call(66, &none);
  int after = thread_count();
  CHECK(after - before == processors, "the first call added %d threads, expected %ld",
        after - before, processors);
  release(reply);
}

static void check_constants(void) {
  Request none = {{0}, 0};
  Reply pin = sync_call(66, &none), chars = sync_call(59, &none), bytes = sync_call(57, &none);
  CHECK(REPLY_IS(pin, 0, 6, 0, 0, 0), "pin_length");
  CHECK(REPLY_IS(chars, 0, 8, 0, 0, 0), "min_backup_password_chars");
  /* The bytes are 0x04000000 with the low byte first, which is 67,108,864. */
  CHECK(REPLY_IS(bytes, 0, 0, 0, 0, 4), "max_backup_bytes");
  release(pin);
  release(chars);
  release(bytes);
}

static void check_is_valid_pin(void) {
  static const struct {
    const char* pin;
    uint8_t valid;
  } cases[] = {{"123456", 1}, {"12345", 0}, {"1234567", 0},      {"12345a", 0},
               {" 12345", 0}, {"", 0},      {"12345\xd9\xa0", 0}};
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    Request request = {{0}, 0};
    put_text(&request, cases[i].pin);
    Reply reply = sync_call(43, &request);
    CHECK(reply.length == 2 && reply.data[0] == 0 && reply.data[1] == cases[i].valid,
          "is_valid_pin(\"%s\")", cases[i].pin);
    release(reply);
  }
}

static void check_new_ids(void) {
  Request none = {{0}, 0};
  char previous[37] = "";
  bool rising = true, shaped = true;
  for (int i = 0; i < 10000; i++) {
    Reply reply = sync_call(61, &none);
    /* One action byte, a four-byte count and the 36 characters of the id make 41. */
    if (reply.length != 41 || reply.data[0] != 0) {
      shaped = false;
      release(reply);
      break;
    }
    char id[37];
    memcpy(id, reply.data + 5, 36);
    id[36] = 0;
    /* In the text form of a UUID position 14 holds the version and position 19 the variant, one of
       8, 9, a or b. */
    if (id[14] != '7' || strchr("89ab", id[19]) == NULL || id[8] != '-' || id[23] != '-')
      shaped = false;
    /* Each text must be strictly above the one before, so duplicates fail too. Equal length and
       lower-case digits make string order the same as numeric order. */
    if (i > 0 && strcmp(previous, id) >= 0) rising = false;
    memcpy(previous, id, 37);
    release(reply);
  }
  CHECK(shaped, "new_procedure_id gives version 7 texts");
  CHECK(rising, "new_procedure_id rises");
}

/* Action 1, a four-byte code of 0, then three zero bytes for the two counters and the detail, all
   absent. */
static const uint8_t not_initialized[] = {1, 0, 0, 0, 0, 0, 0, 0};

/* Must run before check_vault starts the core. It tries both kinds of call, and check_vault later
   confirms that the refused zoom value was not kept. */
static void check_before_init_core(void) {
  Request none = {{0}, 0};
  Reply edition = sync_call(6, &none);
  CHECK(reply_is(edition, not_initialized, 8), "app_edition before init_core");
  release(edition);
  Request zoom = {{0}, 0};
  put_u32(&zoom, 1);
  Reply set = async_call(96, &zoom);
  CHECK(reply_is(set, not_initialized, 8), "set_zoom_preference before init_core");
  release(set);
}

static void check_init_app(void) {
  Request none = {{0}, 0};
  Reply reply = async_call(41, &none);
  CHECK(REPLY_IS(reply, 0), "init_app");
  release(reply);
}

/* Malformed requests: a failure reply and nothing run. */
static void check_requests(void) {
  Request none = {{0}, 0};
  Request extra = {{0}, 0};
  /* This operation takes no arguments, so a single byte is already one too many. */
  put(&extra, "\0", 1);
  Reply too_many = sync_call(66, &extra);
  char* text = failure_text(too_many);
  CHECK(starts_with(text, "assertion `left == right` failed"), "a byte too many: %s", text);
  /* The hook is installed: the message is followed by at least one frame. */
  const char* message = "assertion `left == right` failed\n  left: 0\n right: 1";
  /* Looks past the fixed message for further text with a line break in it. It depends on
     check_init_app having run before. */
  CHECK(text != NULL && strlen(text) > strlen(message) + 1 && strchr(text + strlen(message), '\n'),
        "a failure after init_app carries a backtrace");
  free(text);
  release(too_many);

  Request negative = {{0}, 0};
  /* The bytes of a signed -1. */
  put_u32(&negative, 0xFFFFFFFFu);
  Reply empty = sync_call(43, &negative);
  CHECK(REPLY_IS(empty, 0, 0), "a count of -1 reads as an empty text and the call runs");
  release(empty);

  Request cut = {{0}, 0};
  put_u32(&cut, 6);
  put(&cut, "123", 3);
  Reply inside = sync_call(43, &cut);
  text = failure_text(inside);
  CHECK(starts_with(text, "failed to fill whole buffer"), "an end inside a text: %s", text);
  free(text);
  release(inside);

  for (int i = 0; i < 2; i++) {
    Request theme = {{0}, 0};
    put_u32(&theme, i == 0 ? 3u : 0xFFFFFFFFu);
    Reply reply = async_call(95, &theme);
    text = failure_text(reply);
    const char* expected =
        i == 0
            ? "internal error: entered unreachable code: Invalid variant for ThemePreference: 3"
            : "internal error: entered unreachable code: Invalid variant for ThemePreference: -1";
    CHECK(starts_with(text, expected), "theme index: %s", text);
    free(text);
    release(reply);
  }

  /* A data length above the allocation length: refused, nothing read. */
  Request pin = {{0}, 0};
  put_text(&pin, "123456");
  uint8_t* data = core_buffer(&pin, 0);
  /* Called directly, since sync_call passes consistent lengths. The request is 10 bytes long and
     26 are claimed. */
  OrvaneSyncReply over = core.dispatch_sync_call(43, data, pin.length, pin.length + 16);
  /* Borrows the core's memory so that failure_text can read it. It must not go to release();
     free_sync_reply below gives it back. */
  Reply copy = {over.data, over.length};
  text = failure_text(copy);
  CHECK(starts_with(text, "the request's data length"), "data length above allocation: %s", text);
  free(text);
  core.free_sync_reply(over);
  OrvaneSyncReply negative_length = core.dispatch_sync_call(66, core_buffer(&none, 4), 4, -1);
  Reply negative_copy = {negative_length.data, negative_length.length};
  text = failure_text(negative_copy);
  CHECK(starts_with(text, "the request's data length -1"), "negative data length: %s", text);
  free(text);
  core.free_sync_reply(negative_length);
}

static void check_served_without_session(void) {
  Request none = {{0}, 0};
  /* The port is kept in a variable so that it can be looked at again after the reply for a second
     message. */
  int64_t port = next_port_number++;
  /* Every operation is served now: the data inventory runs and answers its
     own CoreError (no session here), in one reply. */
  Reply reply = async_call_on(23, port, &none);
  char* text = failure_text(reply);
  CHECK(text == NULL, "operation 23 is served: %s", text);
  CHECK(reply.data != NULL && reply.length >= 5 && reply.data[0] == 1,
        "operation 23 without a session gives its CoreError");
  CHECK(pending(port) == 0, "a call gets one reply");
  free(text);
  release(reply);
  /* The status and beacon streams without a session: their CoreError, and
     the sink ends once. */
  for (int32_t id = 112; id <= 113; id++) {
    int64_t sink = next_port_number++;
    char sink_text[32];
    snprintf(sink_text, sizeof sink_text, "%lld", (long long)sink);
    Request request = {{0}, 0};
    put_text(&request, sink_text);
    Reply call = async_call(id, &request);
    text = failure_text(call);
    CHECK(call.data != NULL && call.length >= 5 && call.data[0] == 1,
          "stream %d without a session gives its CoreError", id);
    int64_t length = 0;
    uint8_t* end = next_message(sink, &length, 5000);
    CHECK(end != NULL && length == 1 && end[0] == 2, "stream %d: 02 on the sink", id);
    /* A second end would come late if at all, so it gets 100 ms to show up before the count is
       taken. */
    usleep(100000);
    CHECK(pending(sink) == 0, "stream %d: nothing after 02", id);
    free(end);
    free(text);
    release(call);
  }
}

/* Starts stream 111 on `sink`; gives the call's reply. */
static Reply watch_remote_changes(const char* sink_text) {
  Request request = {{0}, 0};
  put_text(&request, sink_text);
  return async_call(111, &request);
}

/* Gives a new port number and its decimal text, the form in which stream calls take their sink. */
static int64_t new_sink(char* text, size_t size) {
  int64_t sink = next_port_number++;
  snprintf(text, size, "%lld", (long long)sink);
  return sink;
}

/* The sink gets exactly one message, 02, and nothing after it. */
static void check_stream_ended_once(int64_t sink, const char* what) {
  int64_t length = 0;
  uint8_t* end = next_message(sink, &length, 5000);
  CHECK(end != NULL && length == 1 && end[0] == 2, "%s: 02 on the sink", what);
  free(end);
  usleep(100000);
  CHECK(pending(sink) == 0, "%s: nothing after 02", what);
}

/* Stream 111 over an unlocked vault, which the check locks. */
static void check_remote_changes_stream(void) {
  /* Expects an unlocked vault and leaves it locked, so a check that needs a session must come
     before it. */
  Request none = {{0}, 0};
  char sink_text[32];
  int64_t sink = new_sink(sink_text, sizeof sink_text);
  Reply started = watch_remote_changes(sink_text);
  CHECK(REPLY_IS(started, 0), "watch_remote_changes while unlocked");
  release(started);
  usleep(100000);
  /* The reply came on the call's own port, so the sink must still be empty. */
  CHECK(pending(sink) == 0, "a quiet session posts nothing on the stream");
  Reply locked = sync_call(56, &none);
  CHECK(REPLY_IS(locked, 0), "lock while the stream runs");
  release(locked);
  check_stream_ended_once(sink, "locking ends the stream");

  sink = new_sink(sink_text, sizeof sink_text);
  Reply refused = watch_remote_changes(sink_text);
  /* Action 1, code 3 and three absent fields: the same shape as the error before the start, with
     another code. */
  CHECK(REPLY_IS(refused, 1, 3, 0, 0, 0, 0, 0, 0), "watch_remote_changes while locked: locked");
  release(refused);
  check_stream_ended_once(sink, "a refused stream");

  /* The first has digits and then a letter; the second is 2 to the power of 64, one more than 64
     bits can hold. */
  static const char* const bad_sinks[] = {"12a", "18446744073709551616"};
  for (size_t i = 0; i < sizeof bad_sinks / sizeof bad_sinks[0]; i++) {
    pthread_mutex_lock(&queue_mutex);
    /* No sink port can be watched here, so all posts are counted instead: exactly one more, the
       reply, may appear. */
    const long before = posts_accepted + posts_refused;
    pthread_mutex_unlock(&queue_mutex);
    Reply reply = watch_remote_changes(bad_sinks[i]);
    char* text = failure_text(reply);
    CHECK(starts_with(text, "the stream sink"), "sink \"%s\": %s", bad_sinks[i], text);
    usleep(100000);
    pthread_mutex_lock(&queue_mutex);
    const long posted = posts_accepted + posts_refused - before;
    pthread_mutex_unlock(&queue_mutex);
    /* Port 12 is checked as well because a parser that stopped at the letter would have used it. */
    CHECK(posted == 1 && pending(12) == 0, "sink \"%s\": only the reply was posted (%ld)",
          bad_sinks[i], posted);
    free(text);
    release(reply);
  }
}

static void check_vault(const char* folder) {
  char data_dir[4200];
  snprintf(data_dir, sizeof data_dir, "%s/main", folder);
  Request config = {{0}, 0};
  put_text(&config, data_dir);
  put_text(&config, "linux");
  put_text(&config, "harness");
  Reply started = async_call(42, &config);
  CHECK(REPLY_IS(started, 0), "init_core");
  release(started);

  Request none = {{0}, 0};
  Reply edition = sync_call(6, &none);
  CHECK(REPLY_IS(edition, 0, 0, 0, 0, 0), "linux is the desktop edition");
  release(edition);
  Reply zoom = sync_call(114, &none);
  /* check_before_init_core tried to set 1; the 2 read here shows that it had no effect. */
  CHECK(REPLY_IS(zoom, 0, 2, 0, 0, 0), "the zoom refused before init_core was not written");
  release(zoom);

  Request create = {{0}, 0};
  put_text(&create, "123456");
  Reply enrollment = async_call(20, &create);
  CHECK(enrollment.data != NULL && enrollment.data[0] == 0 && enrollment.length > 6,
        "create_vault");
  uint8_t secret[32] = {0};
  /* 1 + 4 + 32 = 37 bytes reach the end of the secret, and at least one more is needed for the
     last byte checked below. */
  if (enrollment.data != NULL && enrollment.length > 37) {
    uint32_t secret_length;
    memcpy(&secret_length, enrollment.data + 1, 4);
    CHECK(secret_length == 32, "a 32-byte device secret");
    /* The unlock calls below send this secret together with the PIN. */
    memcpy(secret, enrollment.data + 5, 32);
    CHECK(enrollment.data[enrollment.length - 1] == 0, "a new vault replaced nothing");
  }
  release(enrollment);

  Reply locked = sync_call(56, &none);
  CHECK(REPLY_IS(locked, 0), "lock");
  release(locked);
  Reply state = sync_call(1, &none);
  CHECK(REPLY_IS(state, 0, 1, 0, 0, 0, 0), "locked after lock");
  release(state);

  Request theme = {{0}, 0};
  put_u32(&theme, 1);
  /* Done while the vault is locked on purpose: a preference needs a started core but no session. */
  Reply set = async_call(95, &theme);
  CHECK(REPLY_IS(set, 0), "set_theme_preference while locked");
  release(set);
  Reply read = sync_call(101, &none);
  CHECK(REPLY_IS(read, 0, 1, 0, 0, 0), "the theme reads back light");
  release(read);

  Request wrong = {{0}, 0};
  put_text(&wrong, "654321");
  put_bytes(&wrong, secret, 32);
  Reply refused = async_call(102, &wrong);
  /* Code 5, then a 1 that marks the first counter as present, so its four bytes bring the reply to
     at least 10. The number itself is not checked. */
  CHECK(refused.data != NULL && refused.length >= 10 && refused.data[0] == 1 &&
            refused.data[1] == 5 && refused.data[5] == 1,
        "a wrong PIN gives wrongPin with the attempts left");
  release(refused);

  Request right = {{0}, 0};
  put_text(&right, "123456");
  put_bytes(&right, secret, 32);
  Reply opened = async_call(102, &right);
  CHECK(REPLY_IS(opened, 0), "unlock");
  release(opened);
  Reply unlocked = sync_call(1, &none);
  CHECK(REPLY_IS(unlocked, 0, 2, 0, 0, 0, 0), "unlocked after unlock");
  release(unlocked);

  /* A PIN with a bad byte: a failure that shows none of the PIN's bytes. */
  char err_path[4200];
  snprintf(err_path, sizeof err_path, "%s/pin.err", folder);
  fflush(stderr);
  /* Standard error is pointed at a file for one call, to catch what the core itself writes there.
     No CHECK may stand before the restore, as its message would land in that file. */
  int saved = dup(2);
  int err = open(err_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(err, 2);
  Request bad = {{0}, 0};
  /* 0xFF cannot occur in UTF-8, and it stands at index 5, after five digits that are easy to
     search for. */
  put_text(&bad, "97531\xff");
  put_bytes(&bad, secret, 32);
  Reply broken = async_call(102, &bad);
  fflush(stderr);
  /* Restored before anything is reported; the saved descriptor is closed only after it has been
     copied back. */
  dup2(saved, 2);
  close(err);
  close(saved);
  char logged[65536];
  read_file(err_path, logged, sizeof logged);
  char* text = failure_text(broken);
  CHECK(starts_with(text, "invalid utf-8 sequence of 1 bytes from index 5"), "bad PIN: %s", text);
  CHECK(text != NULL && strstr(text, "97531") == NULL, "the failure reply shows no PIN byte");
  /* Both halves are needed: an empty log would also be free of PIN bytes. */
  CHECK(strstr(logged, "invalid utf-8") != NULL && strstr(logged, "97531") == NULL,
        "standard error shows the failure and no PIN byte");
  free(text);
  release(broken);
  Reply still = sync_call(1, &none);
  CHECK(REPLY_IS(still, 0, 2, 0, 0, 0, 0), "the refused call changed nothing");
  release(still);
  /* Comes last because it needs the session that was just confirmed and ends it by locking. */
  check_remote_changes_stream();
}

static void check_children(void) {
  static const struct {
    const char* platform;
    /* "Android" with a capital must give 0: the platform name is compared with its case. */
    uint8_t mobile;
  } editions[] = {{"windows", 0}, {"Android", 0}, {"android", 1}, {"ios", 1}};
  for (size_t i = 0; i < sizeof editions / sizeof editions[0]; i++) {
    ChildResult result;
    run_child("edition", editions[i].platform, &result);
    char expected[64];
    snprintf(expected, sizeof expected, "EDITION 00 %02x 00 00 00", editions[i].mobile);
    CHECK(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0 &&
              strstr(result.out, expected) != NULL,
          "edition of %s: %s", editions[i].platform, result.out);
  }
  static const char* unreachable[] = {"async6", "sync2", "async21",  "sync21",
                                      "async0", "sync0", "async115", "sync115"};
  for (size_t i = 0; i < sizeof unreachable / sizeof unreachable[0]; i++) {
    ChildResult result;
    run_child("unreachable", unreachable[i], &result);
    /* Ending by a signal or with a nonzero status both count, so only a normal exit with 0 is
       wrong. */
    CHECK(!(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0), "%s ends the process",
          unreachable[i]);
    /* Needed beside the status, because a child that failed to start would also end with a nonzero
       one. */
    CHECK(strstr(result.err, "internal error: entered unreachable code") != NULL,
          "%s: the unreachable text", unreachable[i]);
    CHECK(strstr(result.out, "POSTED") == NULL, "%s: nothing posted", unreachable[i]);
  }
  ChildResult lonely;
  run_child("no_post_function", "", &lonely);
  CHECK(WIFEXITED(lonely.status) && WEXITSTATUS(lonely.status) == 0,
        "without a post function sync calls work");
  /* The child makes three asynchronous calls, so a repeated or a missing warning changes the
     count. */
  CHECK(count_lines(lonely.out, "warning") == 3, "one warning per dropped reply: %s", lonely.out);
  ChildResult shut;
  run_child("shutdown", "", &shut);
  CHECK(WIFEXITED(shut.status) && WEXITSTATUS(shut.status) == 0, "shutdown case: %d", shut.status);
  CHECK(strstr(shut.out, "POSTED") == NULL && strstr(shut.out, "warning") == NULL,
        "after the last shutdown callback posts succeed silently: %s", shut.out);
  static const char* const host_exits[] = {"reply", "item", "end", "refused_end"};
  for (size_t i = 0; i < sizeof host_exits / sizeof host_exits[0]; i++) {
    ChildResult ended;
    run_child("host_exit", host_exits[i], &ended);
    CHECK(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0,
          "the host ends a thread in its post function (%s): status %d", host_exits[i],
          ended.status);
    /* Words that an aborted unwind leaves on standard error; the exit status alone would not show
       where an ending came from. */
    CHECK(strstr(ended.err, "FATAL") == NULL && strstr(ended.err, "terminate") == NULL,
          "the host ends a thread (%s): %s", host_exits[i], ended.err);
  }
}

/* A data folder reached through a link in its path: the core starts, and
 * what it writes there reads back through the real path and through the
 * link. A link planted in the store file's place is still refused. */
static void check_linked_data_folder(void) {
  char real[256], linked[256], through_link[300], through_real[300];
  snprintf(real, sizeof real, "%s/real-home", scratch);
  snprintf(linked, sizeof linked, "%s/linked-home", scratch);
  snprintf(through_link, sizeof through_link, "%s/logbook", linked);
  snprintf(through_real, sizeof through_real, "%s/logbook", real);
  CHECK(mkdir(real, 0700) == 0 && symlink(real, linked) == 0, "a folder and a link to it");
  static const char dark[] = "THEME 00 02 00 00 00";

  ChildResult result;
  /* One process writes the preference and two others read it back, so the value must have reached
     the disk. */
  run_child("set_theme", through_link, &result);
  CHECK(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0 &&
            strstr(result.out, dark) != NULL,
        "init_core and a preference through a linked folder: status %d, %s", result.status,
        result.out);
  char store[400];
  snprintf(store, sizeof store, "%s/orvane.sqlite3", through_real);
  struct stat status;
  /* lstat does not follow a link, so this shows that the store file itself is regular. */
  CHECK(lstat(store, &status) == 0 && S_ISREG(status.st_mode),
        "the store file is in the real folder");
  const char* again[] = {through_real, through_link};
  for (size_t i = 0; i < 2; i++) {
    run_child("theme", again[i], &result);
    CHECK(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0 &&
              strstr(result.out, dark) != NULL,
          "the theme read back through the %s path: status %d, %s", i == 0 ? "real" : "linked",
          result.status, result.out);
  }

  char planted[300], target[300], link[400];
  /* The folder is itself reached through the linked path, which was accepted above, so the refusal
     can only come from the link in the store's place. */
  snprintf(planted, sizeof planted, "%s/planted", linked);
  snprintf(target, sizeof target, "%s/planted-target", scratch);
  snprintf(link, sizeof link, "%s/orvane.sqlite3", planted);
  FILE* file = fopen(target, "w");
  if (file != NULL) {
    fputs("not a store", file);
    fclose(file);
  }
  CHECK(mkdir(planted, 0700) == 0 && symlink(target, link) == 0, "a link in the store's place");
  run_child("theme", planted, &result);
  /* Status 3 is a failed start in child_theme. The system text is that of ELOOP, which Linux gives
     when a link is opened with O_NOFOLLOW. */
  CHECK(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 3 &&
            strstr(result.out,
                   "ERROR 42 database error: cannot open the file: Too many levels of symbolic "
                   "links") != NULL,
        "a link in the store's place is refused with storage: status %d, %s", result.status,
        result.out);
  char content[64];
  read_file(target, content, sizeof content);
  /* The content shows that nothing was written through the link, and lstat that the link was not
     replaced by a file. */
  CHECK(strcmp(content, "not a store") == 0 && lstat(link, &status) == 0 && S_ISLNK(status.st_mode),
        "the link and its target are left as they were");
}

static void check_callback_delivery(void) {
  Request reply = {{0}, 0};
  put(&reply, "\0", 1);
  long before = posts_accepted + posts_refused;
  /* The allocation is 8 bytes, one of data and seven spare, to match the two lengths passed. */
  core.deliver_callback_output(7, core_buffer(&reply, 7), 8, 1);
  CHECK(posts_accepted + posts_refused == before, "deliver_callback_output posts nothing");
}

/* Must come after every check that makes the core post to this process. It takes out what nobody
   read, so that each accepted message has met its finalizer before the totals are compared. */
static void check_finalized(void) {
  pthread_mutex_lock(&queue_mutex);
  for (int i = 0; i < port_count; i++) {
    while (queues[i].count > 0) {
      Queued item = queues[i].items[--queues[i].count];
      /* Called with the mutex held, so a finalizer must not post a message: post_message would
         wait for this same lock. */
      item.finalizer(NULL, item.peer);
      finalized++;
    }
  }
  CHECK(posts_accepted == finalized, "posts %ld, finalized %ld", posts_accepted, finalized);
  CHECK(posts_accepted + posts_refused > 0 && foreign_finalizers == 0,
        "every posted message's finalizer is free_reply_buffer (%ld of %ld are not)",
        foreign_finalizers, posts_accepted + posts_refused);
  pthread_mutex_unlock(&queue_mutex);
}

int main(int argc, char** argv) {
  /* Finds the program's own file for run_child whatever argv[0] says. readlink adds no terminating
     zero, hence the spare byte and the line that sets it. */
  ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return 2;
  program[length] = 0;
  /* Taken before mkdtemp, so a child works in the parent's folder and makes none of its own. */
  if (argc >= 5 && strcmp(argv[1], "case") == 0) return run_case(argv[2], argv[3], argv[4]);
  if (mkdtemp(scratch) == NULL) return 2;

  load_core();
  /* Registered before the first asynchronous call; without it that reply would be dropped and the
     wait would time out. */
  core.register_post_function(post_message);
  CHECK(core.init_engine_api(NULL) == 0, "init_engine_api returns 0");
  check_pool_start();
  check_constants();
  check_is_valid_pin();
  check_new_ids();
  check_before_init_core();
  check_init_app();
  check_requests();
  check_served_without_session();
  check_vault(scratch);
  check_callback_delivery();
  check_children();
  check_linked_data_folder();
  check_finalized();
  close_port(0);

  char remove[4200];
  snprintf(remove, sizeof remove, "rm -rf '%s'", scratch);
  if (system(remove) != 0) fprintf(stderr, "could not remove %s\n", scratch);
  printf("%s\n", failures == 0 ? "bridge harness: every check passed" : "bridge harness: FAILED");
  /* Status 1 means failed checks; 2 is left for a harness that could not start. */
  return failures == 0 ? 0 : 1;
}
