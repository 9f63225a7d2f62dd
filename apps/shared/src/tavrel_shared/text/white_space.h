#pragma once

#include <cstddef>
#include <string_view>

#include "tavrel_shared/text/utf8.h"

// Unicode white space as the readers of names, codes and table fields trim
// it. Bytes that do not form valid UTF-8 count as characters that are not
// white space, one byte each, so no text is refused or altered for its
// encoding. Header-only, like the UTF-8 walk it uses. Pure functions; any
// thread.
namespace tavrel::text {

// Whether `c` has the Unicode White_Space property: tab, line feed, vertical
// tab, form feed, carriage return, space, U+0085, U+00A0, U+1680, U+2000 to
// U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
constexpr bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// `text` without white space at either end; nothing else is removed. The
// result views `text` and lives as long as it.
constexpr std::string_view trim_white_space(std::string_view text) {
  while (!text.empty()) {
    const Utf8Step step = next_utf8(text);
    if (!step.valid || !is_white_space(step.character)) break;
    text.remove_prefix(step.length);
  }
  // Walk forward so that the end of the last character that is not white
  // space is found without decoding backwards through possibly invalid bytes.
  std::size_t end = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Step step = next_utf8(text.substr(at));
    at += step.length;
    if (!step.valid || !is_white_space(step.character)) end = at;
  }
  return text.substr(0, end);
}

}  // namespace tavrel::text
