#include "crdt/ids.h"

#include <charconv>

namespace crdt {

std::string to_hex(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (std::size_t i = 0; i < size; ++i) {
    out[2 * i] = kDigits[data[i] >> 4];
    out[2 * i + 1] = kDigits[data[i] & 15];
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> from_hex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<std::uint8_t> out(hex.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return out;
}

std::string OpId::to_string() const {
  if (is_root()) return "_root";
  return std::to_string(counter) + "@" + to_hex(actor);
}

std::optional<OpId> OpId::parse(std::string_view text) {
  if (text == "_root") return OpId::root();
  const auto at = text.find('@');
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  OpId id;
  auto [p, ec] = std::from_chars(text.data(), text.data() + at, id.counter);
  if (ec != std::errc() || p != text.data() + at || id.counter == 0) return std::nullopt;
  auto actor = from_hex(text.substr(at + 1));
  if (!actor) return std::nullopt;
  id.actor = std::move(*actor);
  return id;
}

}  // namespace crdt
