/*
 * Builds the messages of failed bridge calls and either throws, prints or aborts with them. The
 * specific raisers only compose a text and hand it to raise_failure, the single place that throws,
 * so each exception carries a backtrace. report_failure prints and returns, whereas stop_process
 * ends the process and leaves nothing for a guard to catch.
 */
#include "bridge/bridge_failure.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "interop/fatal_error_hook.h"

namespace tavrel::core::bridge {

void raise_failure(std::string message) {
  // Must run before the throw: unwinding discards the frames that show where the call failed.
  record_failure_backtrace();
  throw BridgeFailure(std::move(message), take_recorded_backtrace());
}

void raise_end_of_buffer() { raise_failure(std::string(kEndOfBufferText)); }

void raise_invalid_variant(std::string_view enumeration, std::int32_t index) {
  // For the enumeration "Color" and index 7 the text ends in "Invalid variant for Color: 7".
  std::string text(kInvalidVariantText);
  text += enumeration;
  text += ": ";
  text += std::to_string(index);
  raise_failure(std::move(text));
}

void raise_invalid_utf8(std::size_t offset, std::size_t length) {
  raise_failure("invalid utf-8 sequence of " + std::to_string(length) + " bytes from index " +
                std::to_string(offset));
}

void raise_end_mismatch(std::size_t position, std::size_t data_length) {
  // The left value is where reading stopped, the right one the length given: 12 and 16 mean four
  // bytes were left unread.
  raise_failure("assertion `left == right` failed\n  left: " + std::to_string(position) +
                "\n right: " + std::to_string(data_length));
}

void raise_bad_data_length(std::int32_t data_length, std::int32_t allocation_length) {
  raise_failure("the request's data length " + std::to_string(data_length) +
                " is outside its allocation of " + std::to_string(allocation_length) + " bytes");
}

void raise_bad_sink(std::string_view text) {
  raise_failure("the stream sink \"" + std::string(text) + "\" is not a port number");
}

void raise_not_served(std::int32_t id) {
  raise_failure("operation " + std::to_string(id) + " is not served by this build");
}

void report_failure(std::string_view message, std::string_view backtrace) {
  // A string_view need not end in a null byte, so the precision bounds each read; it has to be an
  // int, hence the casts.
  std::fprintf(stderr, "orvane_core: call failed: %.*s\n%.*s", static_cast<int>(message.size()),
               message.data(), static_cast<int>(backtrace.size()), backtrace.data());
  std::fflush(stderr);
}

void stop_process(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  // Flushed explicitly because abort() need not flush open streams.
  std::fflush(stderr);
  std::abort();
}

}  // namespace tavrel::core::bridge
