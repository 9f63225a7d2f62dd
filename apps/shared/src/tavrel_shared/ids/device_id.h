#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>

namespace tavrel::ids {

// A device's 16-byte identifier. Ordered byte by byte from the first byte.
// Its text form (32 lower-case hexadecimal digits) is in hex_text.h. Plain
// value type.
class DeviceId {
 public:
  static constexpr std::size_t kSize = 16;
  using Bytes = std::array<std::uint8_t, kSize>;

  // All zero.
  constexpr DeviceId() = default;
  constexpr explicit DeviceId(const Bytes& bytes) : bytes_(bytes) {}

  constexpr const Bytes& bytes() const { return bytes_; }

  friend auto operator<=>(const DeviceId&, const DeviceId&) = default;

 private:
  Bytes bytes_{};
};

}  // namespace tavrel::ids
