#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>

namespace tavrel::ids {

// A device's public key: the 32-byte compressed Ed25519 public key of its
// signing key. Holding one says nothing about it being a valid curve point;
// that is found when a signature is verified. Its text form (64 lower-case
// hexadecimal digits) is in hex_text.h. Public data; plain value type.
class DeviceKey {
 public:
  static constexpr std::size_t kSize = 32;
  using Bytes = std::array<std::uint8_t, kSize>;

  // All zero.
  constexpr DeviceKey() = default;
  constexpr explicit DeviceKey(const Bytes& bytes) : bytes_(bytes) {}

  constexpr const Bytes& bytes() const { return bytes_; }

  friend auto operator<=>(const DeviceKey&, const DeviceKey&) = default;

 private:
  Bytes bytes_{};
};

}  // namespace tavrel::ids
