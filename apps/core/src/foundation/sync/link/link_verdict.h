// The admission verdict one side of a peer link sends the other, in the
// record codec's layout (frozen: peers speak it): the varint 0 when the
// sender admits the peer; the varint 1 and the varint refusal code (0 to 4)
// when it refuses.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "foundation/bytes.h"

namespace tavrel::core {

// The byte an engine answers an Authenticated event with to admit the peer;
// every other value is a refusal code.
inline constexpr std::uint8_t kAdmitted = 0xff;
// The largest refusal and close code; 255 (kNoCode) is only an outcome.
inline constexpr std::uint8_t kMaxLinkCode = 4;
inline constexpr std::uint8_t kNoCode = 255;

// {0} for kAdmitted, else {1, code}.
Bytes encode_link_verdict(std::uint8_t verdict);

// A read verdict: kAdmitted, or the peer's refusal code (0 to 4); none for
// a broken verdict (another first value, a missing or out-of-range code).
std::optional<std::uint8_t> decode_link_verdict(ByteView bytes);

}  // namespace tavrel::core
