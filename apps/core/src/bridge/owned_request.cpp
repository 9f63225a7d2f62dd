/*
 * Checks a request's lengths before its bytes can be read, and wipes the buffer on freeing.
 */
#include "bridge/owned_request.h"

#include <sodium.h>

#include <cstdlib>
#include <utility>

#include "bridge/bridge_failure.h"

namespace tavrel::core::bridge {

RequestReader OwnedRequest::reader() const {
  // Negative lengths are rejected before the cast to size_t, which would make -1 huge. Null with
  // length 0 passes.
  if (data_length_ < 0 || data_length_ > allocation_length_ ||
      (data_ == nullptr && data_length_ > 0)) {
    raise_bad_data_length(data_length_, allocation_length_);
  }
  return RequestReader(data_, static_cast<std::size_t>(data_length_));
}

void OwnedRequest::release() {
  // Nulling the pointer makes the destructor's later release harmless.
  free_request_bytes(std::exchange(data_, nullptr), allocation_length_);
}

void free_request_bytes(std::uint8_t* data, std::int32_t allocation_length) {
  if (data == nullptr) return;
  if (allocation_length > 0) sodium_memzero(data, static_cast<std::size_t>(allocation_length));
  std::free(data);
}

}  // namespace tavrel::core::bridge
