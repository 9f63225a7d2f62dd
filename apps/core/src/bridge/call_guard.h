// The guards around one call. Whatever fails while a call is decoded, run or
// encoded (a malformed request, a broken invariant, exhausted memory) is
// caught here, written to standard error, and becomes the call's failure
// reply (action 3: the message, then the backtrace recorded on the failing
// thread). Nothing escapes a guard, except the forced unwind of a thread
// that the host ends inside its post function (pthread_exit): that unwind
// must reach the thread's start, or the C library aborts the process.
#pragma once

#include <cxxabi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "bridge/bridge_handler.h"
#include "bridge/owned_request.h"
#include "bridge/posting.h"
#include "bridge/reply_buffer.h"
#include "bridge/request_reader.h"
#include "bridge/worker_pool.h"

namespace tavrel::core::bridge {

// REQUIRES: called inside a catch block. Reports the failure being handled
// to standard error and returns its failure reply.
ReplyBuffer current_failure_reply();

// REQUIRES: called inside a catch block. Posts the failure being handled to
// `port`; false when that post was refused too.
bool post_current_failure(std::int64_t port);

// A queued call whose body builds its reply.
template <class F>
class CallJob final : public BridgeJob {
 public:
  CallJob(std::int64_t port, F body) : port_(port), body_(std::move(body)) {}

  bool run() override {
    try {
      ReplyBuffer reply = body_();
      post_message(port_, std::move(reply));
      return true;
    } catch (abi::__forced_unwind&) {
      throw;
    } catch (...) {
      try {
        return post_current_failure(port_);
      } catch (abi::__forced_unwind&) {
        throw;
      } catch (...) {
        return false;
      }
    }
  }

 private:
  const std::int64_t port_;
  F body_;
};

template <class F>
std::unique_ptr<BridgeJob> make_job(std::int64_t port, F body) {
  return std::make_unique<CallJob<F>>(port, std::move(body));
}

// The wire function's guard, on the calling thread: `decode` reads the
// arguments and runs the end check, and returns the job; the request is
// freed before the job is queued, and also when decoding fails, in which
// case the failure reply goes to `port` and nothing is queued.
template <class Decode>
void guard_wire(std::int64_t port, std::uint8_t* data, std::int32_t allocation_length,
                std::int32_t data_length, Decode&& decode) {
  try {
    std::unique_ptr<BridgeJob> job;
    {
      OwnedRequest request(data, allocation_length, data_length);
      RequestReader reader = request.reader();
      job = decode(reader);
      request.release();
    }
    bridge_handler().pool.submit(std::move(job));
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (...) {
    try {
      post_current_failure(port);
    } catch (abi::__forced_unwind&) {
      throw;
    } catch (...) {
    }
  }
}

// The synchronous case's guard: `decode` reads the arguments and runs the
// end check and returns the case's body, which runs once the request has
// been freed and returns the reply.
template <class Decode>
ReplyBuffer guard_sync(std::uint8_t* data, std::int32_t allocation_length, std::int32_t data_length,
                       Decode&& decode) {
  try {
    OwnedRequest request(data, allocation_length, data_length);
    RequestReader reader = request.reader();
    auto body = decode(reader);
    request.release();
    return body();
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (...) {
    return current_failure_reply();
  }
}

}  // namespace tavrel::core::bridge
