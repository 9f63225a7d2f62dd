#include <algorithm>

#include "crypto/secret.h"

namespace crypto {

SecretBuffer::SecretBuffer(std::size_t size)
    : bytes_(size == 0 ? nullptr : new std::uint8_t[size]()), size_(size) {}

SecretBuffer::SecretBuffer(std::span<const std::uint8_t> bytes) : SecretBuffer(bytes.size()) {
  std::copy(bytes.begin(), bytes.end(), bytes_.get());
}

// Moving hands the heap block over, so no secret byte is left behind in the
// moved-from object.
SecretBuffer::SecretBuffer(SecretBuffer&& other) noexcept
    : bytes_(std::move(other.bytes_)), size_(other.size_) {
  other.size_ = 0;
}

SecretBuffer& SecretBuffer::operator=(SecretBuffer&& other) noexcept {
  if (this != &other) {
    reset();
    bytes_ = std::move(other.bytes_);
    size_ = other.size_;
    other.size_ = 0;
  }
  return *this;
}

SecretBuffer::~SecretBuffer() { reset(); }

void SecretBuffer::reset() {
  if (bytes_) wipe(span());
  bytes_.reset();
  size_ = 0;
}

}  // namespace crypto
