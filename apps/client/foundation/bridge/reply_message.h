#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "orvane_core.h"

// One message the core posted to a port: an external array that stays in
// the core's memory until this object is destroyed, which calls the
// array's finalizer exactly once (with null callback data). Move-only.
//
// Thread rules: built on the posting thread, used and destroyed on the
// user interface's thread.
namespace tavrel::client::bridge {

class ReplyMessage {
 public:
  explicit ReplyMessage(const OrvaneExternalArray& array)
      : kind_(array.element_kind),
        length_(array.length),
        data_(array.data),
        peer_(array.peer),
        finalizer_(array.finalizer) {}
  ~ReplyMessage() {
    if (finalizer_ == nullptr) return;
    finalizer_(nullptr, peer_);
    releasedCount().fetch_add(1, std::memory_order_relaxed);
  }

  // How many messages this process has released, for tests.
  static std::atomic<uint64_t>& releasedCount() {
    static std::atomic<uint64_t> count{0};
    return count;
  }
  ReplyMessage(ReplyMessage&& other) noexcept
      : kind_(other.kind_),
        length_(other.length_),
        data_(other.data_),
        peer_(other.peer_),
        finalizer_(other.finalizer_) {
    other.finalizer_ = nullptr;
  }
  ReplyMessage(const ReplyMessage&) = delete;
  ReplyMessage& operator=(const ReplyMessage&) = delete;
  ReplyMessage& operator=(ReplyMessage&&) = delete;

  // Only arrays of unsigned bytes can be decoded.
  bool isByteArray() const { return kind_ == ORVANE_ELEMENT_UINT8 && length_ >= 0; }
  // Valid until this object is destroyed. REQUIRES: isByteArray().
  std::span<const uint8_t> bytes() const { return {data_, static_cast<std::size_t>(length_)}; }

 private:
  uint8_t kind_;
  int64_t length_;
  uint8_t* data_;
  void* peer_;
  OrvaneFinalizer finalizer_;
};

}  // namespace tavrel::client::bridge
