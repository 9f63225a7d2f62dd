#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The plain decimal form of stored numbers: digits only, no sign, no leading
// zero ("0" for zero), the form a number is written back in. Pure functions;
// any thread.
namespace tavrel::core::procedure_log {

// The largest rate: 10000 hundredths of a percent is 100 %.
inline constexpr std::uint16_t kMaxRate = 10000;

// The value of `text` when it is exactly the plain decimal form of a number
// from 0 to 65535; none otherwise (empty, a sign, a leading zero, a space,
// any other character, a larger number).
std::optional<std::uint16_t> parse_plain_u16(std::string_view text);

// A rate in hundredths of a percent: the value of `text` when it is exactly
// the plain decimal form of a number from 0 to 10000; none otherwise.
std::optional<std::uint16_t> parse_rate(std::string_view text);

// The plain decimal form of `value`.
std::string plain_decimal(std::uint64_t value);

}  // namespace tavrel::core::procedure_log
