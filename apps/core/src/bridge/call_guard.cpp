/*
 * Turns the exception being handled into a reported failure and an encoded reply. Both public
 * functions go through describe_current_failure, which rethrows, so they depend on being called
 * from a catch block. post_current_failure also sends the reply to a port.
 */
#include "bridge/call_guard.h"

#include <cxxabi.h>

#include <cinttypes>
#include <cstdio>
#include <exception>
#include <new>

#include "bridge/bridge_failure.h"
#include "bridge/reply_writer.h"
#include "interop/fatal_error_hook.h"

namespace tavrel::core::bridge {
namespace {

struct CaughtFailure {
  std::string message;
  std::string backtrace;
};

// A failure the bridge did not raise itself has no backtrace yet; the one
// taken here is the guard's, the nearest still on this thread.
CaughtFailure describe_current_failure() {
  try {
    // Rethrowing lets the clauses below sort the failure by type; with no exception being handled,
    // this would call std::terminate.
    throw;
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (const BridgeFailure& failure) {
    return {failure.message(), failure.backtrace()};
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so its clause has to come first to be reached.
    record_failure_backtrace();
    return {std::string(kOutOfMemoryText), take_recorded_backtrace()};
  } catch (const std::exception& failure) {
    record_failure_backtrace();
    return {failure.what(), take_recorded_backtrace()};
  } catch (...) {
    record_failure_backtrace();
    return {std::string(kNoMessageText), take_recorded_backtrace()};
  }
}

}  // namespace

ReplyBuffer current_failure_reply() {
  CaughtFailure failure = describe_current_failure();
  report_failure(failure.message, failure.backtrace);
  return encode_failure_reply(failure.message, failure.backtrace);
}

bool post_current_failure(std::int64_t port) {
  ReplyBuffer reply = current_failure_reply();
  // post_stream_item returns true on failure, so the negation means the reply was posted.
  if (!post_stream_item(port, std::move(reply))) return true;
  std::printf("orvane_core: warning: the failure reply for port %" PRId64
              " could not be posted and was dropped\n",
              port);
  std::fflush(stdout);
  return false;
}

}  // namespace tavrel::core::bridge
