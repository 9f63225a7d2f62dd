// The failures of a broken-down call: malformed requests and broken
// invariants inside the bridge. A failure is raised as a BridgeFailure, which
// the call's guard catches and turns into a failure reply (action 3). The
// backtrace is recorded on the failing thread when the failure is raised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace tavrel::core::bridge {

// The texts of the bridge's failures (frozen: the user interface shows or
// logs them, and tests compare them).
inline constexpr std::string_view kUnreachableText = "internal error: entered unreachable code";
inline constexpr std::string_view kEndOfBufferText = "failed to fill whole buffer";
inline constexpr std::string_view kInvalidVariantText =
    "internal error: entered unreachable code: Invalid variant for ";
inline constexpr std::string_view kNoMessageText = "the call failed without a message";
inline constexpr std::string_view kOutOfMemoryText = "memory allocation failed";
inline constexpr std::string_view kRandomUnavailableText =
    "the system's random source is unavailable";

// A failure of one call. Thread rules: a plain value.
class BridgeFailure : public std::exception {
 public:
  BridgeFailure(std::string message, std::string backtrace)
      : message_(std::move(message)), backtrace_(std::move(backtrace)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const { return message_; }
  // One frame per line; empty when none was recorded.
  const std::string& backtrace() const { return backtrace_; }

 private:
  std::string message_;
  std::string backtrace_;
};

// Records the calling thread's backtrace (when the failure hook asks for
// backtraces) and throws a BridgeFailure with `message`.
[[noreturn]] void raise_failure(std::string message);

// The failures of reading a request.
[[noreturn]] void raise_end_of_buffer();
[[noreturn]] void raise_invalid_variant(std::string_view enumeration, std::int32_t index);
// Names only where the bad sequence is, never the text's bytes (a PIN or a
// patient's name must not reach a log).
[[noreturn]] void raise_invalid_utf8(std::size_t offset, std::size_t length);
[[noreturn]] void raise_end_mismatch(std::size_t position, std::size_t data_length);
[[noreturn]] void raise_bad_data_length(std::int32_t data_length, std::int32_t allocation_length);
[[noreturn]] void raise_bad_sink(std::string_view text);
[[noreturn]] void raise_not_served(std::int32_t id);

// Writes the failure and its backtrace to standard error, one report per
// call (the default failure report). Never writes request bytes.
void report_failure(std::string_view message, std::string_view backtrace);

// Ends the process: writes `message` to standard error and aborts. For the
// broken invariants no call may survive (an id a dispatcher does not serve).
[[noreturn]] void stop_process(std::string_view message);

}  // namespace tavrel::core::bridge
