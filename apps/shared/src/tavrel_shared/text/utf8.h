#pragma once

#include <cstddef>
#include <string_view>

// The strict UTF-8 walk that every reader of stored or typed text shares:
// shortest forms only, no surrogates (U+D800 to U+DFFF), nothing above
// U+10FFFF. Header-only and free of ICU, so that build tools compiled apart
// from the instrumented libraries can use it too. Pure functions; any thread.
namespace tavrel::text {

// One step of the walk: the scalar value at the start of a text and its byte
// length (1 to 4). An invalid or truncated sequence gives its first byte
// alone, with `valid` false, so that a walk over any bytes always advances.
struct Utf8Step {
  char32_t character;
  std::size_t length;
  bool valid;
};

// The step at the start of `text`. REQUIRES: `text` is not empty.
constexpr Utf8Step next_utf8(std::string_view text) {
  const auto b0 = static_cast<unsigned char>(text[0]);
  const Utf8Step invalid{b0, 1, false};
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    value = b0 & 0x1F;
    minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    value = b0 & 0x0F;
    minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    value = b0 & 0x07;
    minimum = 0x10000;
  } else {
    return invalid;
  }
  if (text.size() < length) return invalid;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) return invalid;
    value = (value << 6) | (b & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return invalid;
  }
  return {value, length, true};
}

// Whether the whole of `text` is valid UTF-8 (the empty text is).
constexpr bool is_valid_utf8(std::string_view text) {
  while (!text.empty()) {
    const Utf8Step step = next_utf8(text);
    if (!step.valid) return false;
    text.remove_prefix(step.length);
  }
  return true;
}

}  // namespace tavrel::text
