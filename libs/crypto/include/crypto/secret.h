// Key material holders: move-only byte buffers that are zeroed when they
// are released and when they are moved from.
//
// Never print or log their contents. Copies are deliberate only: clone().
//
// Thread rules: like a plain value; concurrent reads are fine, a write needs
// exclusive access.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "crypto/wipe.h"

namespace crypto {

// N secret bytes held inline (no heap). A new value is all zero.
template <std::size_t N>
class SecretBytes {
 public:
  static constexpr std::size_t kSize = N;

  SecretBytes() = default;
  // Copies `bytes` in. The caller stays responsible for wiping its source.
  explicit SecretBytes(std::span<const std::uint8_t, N> bytes) {
    std::copy(bytes.begin(), bytes.end(), bytes_.begin());
  }
  SecretBytes(SecretBytes&& other) noexcept : bytes_(other.bytes_) { other.clear(); }
  SecretBytes& operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
      bytes_ = other.bytes_;
      other.clear();
    }
    return *this;
  }
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes() { clear(); }

  // An explicit copy, for the rare place that must keep two.
  SecretBytes clone() const { return SecretBytes(span()); }

  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  static constexpr std::size_t size() { return N; }
  // Views valid while this object lives; they see later changes.
  std::span<std::uint8_t, N> span() { return std::span<std::uint8_t, N>(bytes_); }
  std::span<const std::uint8_t, N> span() const { return std::span<const std::uint8_t, N>(bytes_); }

  // Zeroes the bytes now.
  void clear() { wipe(std::span<std::uint8_t>(bytes_)); }

 private:
  std::array<std::uint8_t, N> bytes_{};
};

// A secret of a size known at run time (a PIN, a recovery payload), held on
// the heap and zeroed before the memory is freed.
class SecretBuffer {
 public:
  SecretBuffer() = default;
  // `size` zero bytes.
  explicit SecretBuffer(std::size_t size);
  // A copy of `bytes`. The caller stays responsible for wiping its source.
  explicit SecretBuffer(std::span<const std::uint8_t> bytes);
  SecretBuffer(SecretBuffer&& other) noexcept;
  SecretBuffer& operator=(SecretBuffer&& other) noexcept;
  SecretBuffer(const SecretBuffer&) = delete;
  SecretBuffer& operator=(const SecretBuffer&) = delete;
  ~SecretBuffer();

  SecretBuffer clone() const { return SecretBuffer(span()); }

  std::uint8_t* data() { return bytes_.get(); }
  const std::uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Views valid until this object is destroyed, moved from or assigned.
  std::span<std::uint8_t> span() { return {bytes_.get(), size_}; }
  std::span<const std::uint8_t> span() const { return {bytes_.get(), size_}; }

  // Zeroes and frees the bytes; the buffer becomes empty.
  void reset();

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
};

}  // namespace crypto
