#pragma once

#include <cstdint>

#include "bridge/request_reader.h"

namespace tavrel::core::bridge {

// A request buffer handed over by the user interface: the core owns it from
// the call on and frees it with its allocation length, zeroed first (it can
// hold a PIN, a device secret or a recovery code). Move-only.
// Thread rules: one thread at a time.
class OwnedRequest {
 public:
  OwnedRequest(std::uint8_t* data, std::int32_t allocation_length, std::int32_t data_length)
      : data_(data), allocation_length_(allocation_length), data_length_(data_length) {}
  OwnedRequest(const OwnedRequest&) = delete;
  OwnedRequest& operator=(const OwnedRequest&) = delete;
  ~OwnedRequest() { release(); }

  // A reader over the data bytes. Raises a failure when the data length is
  // negative or above the allocation length (the bytes past the allocation
  // are not ours to read).
  RequestReader reader() const;
  // Zeroes and frees the buffer now; later calls do nothing.
  void release();

 private:
  std::uint8_t* data_;
  const std::int32_t allocation_length_;
  const std::int32_t data_length_;
};

// Zeroes `allocation_length` bytes at `data` (none when negative) and frees
// the allocation.
void free_request_bytes(std::uint8_t* data, std::int32_t allocation_length);

}  // namespace tavrel::core::bridge
