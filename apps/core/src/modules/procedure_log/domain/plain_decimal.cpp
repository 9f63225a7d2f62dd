#include "modules/procedure_log/domain/plain_decimal.h"

#include <charconv>

namespace tavrel::core::procedure_log {

std::optional<std::uint16_t> parse_plain_u16(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  if (text.size() > 1 && text.front() == '0') return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::optional<std::uint16_t> parse_rate(std::string_view text) {
  const std::optional<std::uint16_t> value = parse_plain_u16(text);
  if (!value || *value > kMaxRate) return std::nullopt;
  return value;
}

std::string plain_decimal(std::uint64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace tavrel::core::procedure_log
