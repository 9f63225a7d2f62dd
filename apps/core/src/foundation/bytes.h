// Byte buffers and read-only views over them, shared by the storage and
// codec modules.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tavrel::core {

// An owned, growable byte buffer.
using Bytes = std::vector<std::uint8_t>;

// A borrowed view of bytes; valid only while the viewed buffer lives and is
// not resized.
using ByteView = std::span<const std::uint8_t>;

// The bytes of a text, without a terminator. The view borrows `text`.
inline ByteView text_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace tavrel::core
