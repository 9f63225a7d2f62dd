#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ccam::ingest {

// The text of bytes in code page 850, as UTF-8: bytes below 0x80 (NUL and
// control characters included) stay as they are; 0x80 to 0xFF become the
// characters code page 850 assigns to them (0x82 e acute, 0x85 a grave,
// 0x90 E acute, 0xFF no-break space).
std::string decode_cp850(std::span<const std::uint8_t> bytes);

}  // namespace ccam::ingest
