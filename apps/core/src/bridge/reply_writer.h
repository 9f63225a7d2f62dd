// Writes one reply: the action byte, then values by the bridge's encoding
// (little-endian, packed; texts and byte lists as a 32-bit count then the
// bytes; lists as a 32-bit count then the items; optional values as a
// presence byte then the value; enumerations as their 32-bit index).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "bridge/reply_buffer.h"

namespace tavrel::core::bridge {

// A growable reply. Growing zeroes the old allocation before freeing it.
// Errors: std::bad_alloc when memory runs out; a length beyond 2^31 - 1
// raises a failure. Thread rules: one thread at a time.
class ReplyWriter {
 public:
  ReplyWriter() = default;
  ReplyWriter(const ReplyWriter&) = delete;
  ReplyWriter& operator=(const ReplyWriter&) = delete;
  ~ReplyWriter();

  void write_action(ReplyAction action) { write_u8(static_cast<std::uint8_t>(action)); }
  void write_bool(bool value) { write_u8(value ? 1 : 0); }
  void write_u8(std::uint8_t value);
  void write_u16(std::uint16_t value) { write_le(value); }
  void write_u32(std::uint32_t value) { write_le(value); }
  void write_i32(std::int32_t value) { write_le(static_cast<std::uint32_t>(value)); }
  void write_i64(std::int64_t value) { write_le(static_cast<std::uint64_t>(value)); }
  void write_f64(double value);
  void write_text(std::string_view text);
  void write_bytes(std::span<const std::uint8_t> bytes);
  void write_count(std::size_t count);
  // The bytes of `text` alone, without a count.
  void write_raw(std::string_view text);

  template <class T, class F>
  void write_optional(const std::optional<T>& value, F&& item) {
    write_u8(value ? 1 : 0);
    if (value) item(*value);
  }
  template <class T, class F>
  void write_list(const std::vector<T>& items, F&& item) {
    write_count(items.size());
    for (const auto& value : items) item(value);
  }

  std::size_t length() const { return length_; }
  // Hands the reply over; the writer is empty afterwards.
  ReplyBuffer take();

 private:
  template <class U>
  void write_le(U value) {
    std::uint8_t bytes[sizeof(U)];
    for (std::size_t i = 0; i < sizeof(U); ++i)
      bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    append(bytes, sizeof(U));
  }
  void append(const std::uint8_t* bytes, std::size_t count);

  std::uint8_t* data_ = nullptr;
  std::size_t length_ = 0;
  std::size_t capacity_ = 0;
};

// The one-byte reply of an operation without result, and the end of a
// stream.
ReplyBuffer encode_action_only(ReplyAction action);
ReplyBuffer encode_end_of_stream();
// Action 3 and the failure text: `message` immediately followed by
// `backtrace`.
ReplyBuffer encode_failure_reply(std::string_view message, std::string_view backtrace);

}  // namespace tavrel::core::bridge
