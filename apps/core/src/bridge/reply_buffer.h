#pragma once

#include <cstddef>
#include <cstdint>

namespace tavrel::core::bridge {

// The action byte that opens every reply and stream item (frozen).
enum class ReplyAction : std::uint8_t { success = 0, error = 1, endOfStream = 2, failure = 3 };

// The bytes of one reply, from the core's allocator (malloc). Move-only; a
// buffer still owned when released is zeroed and freed, since replies can
// carry device secrets and recovery codes.
// Thread rules: like a plain value; may move between threads.
class ReplyBuffer {
 public:
  ReplyBuffer() = default;
  ReplyBuffer(std::uint8_t* data, std::size_t length, std::size_t capacity)
      : data_(data), length_(length), capacity_(capacity) {}
  ReplyBuffer(ReplyBuffer&& other) noexcept;
  ReplyBuffer& operator=(ReplyBuffer&& other) noexcept;
  ReplyBuffer(const ReplyBuffer&) = delete;
  ReplyBuffer& operator=(const ReplyBuffer&) = delete;
  ~ReplyBuffer();

  const std::uint8_t* data() const { return data_; }
  std::size_t length() const { return length_; }

  // Shrinks the allocation to exactly the length (at least one byte) and
  // hands the bytes over; the caller frees them with free_reply_bytes.
  std::uint8_t* release_trimmed();

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t length_ = 0;
  std::size_t capacity_ = 0;
};

// Zeroes `length` bytes at `data` and frees them; nothing for null.
void free_reply_bytes(std::uint8_t* data, std::size_t length);

}  // namespace tavrel::core::bridge
