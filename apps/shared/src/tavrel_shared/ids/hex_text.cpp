/*
 * Converts between bytes and hexadecimal text for ids and keys. Both writers go through hex_encode
 * and both readers through parse_exact_hex, sized by the type's kSize, so the two forms follow the
 * same rules and differ only in length.
 */
#include "tavrel_shared/ids/hex_text.h"

#include <array>
#include <cstddef>

namespace tavrel::ids {
namespace {

constexpr std::string_view kDigits = "0123456789abcdef";

// The value of one hexadecimal digit of either case, or -1.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> parse_exact_hex(std::string_view text) {
  // Checking the length first keeps every index below, up to 2 * N - 1, inside the text.
  if (text.size() != 2 * N) return std::nullopt;
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < N; ++i) {
    const int high = digit_value(text[2 * i]);
    const int low = digit_value(text[2 * i + 1]);
    // The -1 of a bad digit must be caught before the nibbles are joined. For "a5" they are 10 and
    // 5, and 10 << 4 | 5 gives 0xA5.
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return bytes;
}

}  // namespace

std::string hex_encode(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(2 * bytes.size());
  for (const std::uint8_t byte : bytes) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0F]);
  }
  return text;
}

std::string device_id_to_hex(const DeviceId& id) { return hex_encode(id.bytes()); }

std::optional<DeviceId> parse_device_id(std::string_view text) {
  const auto bytes = parse_exact_hex<DeviceId::kSize>(text);
  if (!bytes) return std::nullopt;
  return DeviceId(*bytes);
}

std::string device_key_to_hex(const DeviceKey& key) { return hex_encode(key.bytes()); }

std::optional<DeviceKey> parse_device_key(std::string_view text) {
  const auto bytes = parse_exact_hex<DeviceKey::kSize>(text);
  if (!bytes) return std::nullopt;
  return DeviceKey(*bytes);
}

}  // namespace tavrel::ids
