/*
 * Moves ownership of a reply's bytes between buffers and finally to a caller. Whichever buffer
 * holds the pointer wipes and frees the full capacity; a moved-from or released one holds null, so
 * nothing is freed twice.
 */
#include "bridge/reply_buffer.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace tavrel::core::bridge {

ReplyBuffer::ReplyBuffer(ReplyBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ReplyBuffer& ReplyBuffer::operator=(ReplyBuffer&& other) noexcept {
  // Without this check, a self-move would free the very bytes it is meant to keep.
  if (this != &other) {
    free_reply_bytes(data_, capacity_);
    data_ = std::exchange(other.data_, nullptr);
    length_ = std::exchange(other.length_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

ReplyBuffer::~ReplyBuffer() { free_reply_bytes(data_, capacity_); }

std::uint8_t* ReplyBuffer::release_trimmed() {
  // A reply of 10 bytes in a 64-byte allocation is copied into a new one of 10.
  if (capacity_ != length_ && length_ > 0) {
    // A shrinking realloc may move the bytes; copy by hand so the old
    // allocation can be zeroed before it is freed.
    auto* trimmed = static_cast<std::uint8_t*>(std::malloc(length_));
    // Nothing has changed yet, so the destructor still frees the old bytes.
    if (trimmed == nullptr) throw std::bad_alloc();
    std::copy(data_, data_ + length_, trimmed);
    free_reply_bytes(data_, capacity_);
    data_ = trimmed;
    capacity_ = length_;
  }
  capacity_ = 0;
  length_ = 0;
  return std::exchange(data_, nullptr);
}

void free_reply_bytes(std::uint8_t* data, std::size_t length) {
  if (data == nullptr) return;
  sodium_memzero(data, length);
  std::free(data);
}

}  // namespace tavrel::core::bridge
