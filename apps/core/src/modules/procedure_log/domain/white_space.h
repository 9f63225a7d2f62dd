#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Unicode white space and the UTF-8 walk that the procedure-log texts share.
// Bytes that do not form valid UTF-8 count as characters that are not white
// space, one byte each, so no text is ever refused or altered for its
// encoding. Pure functions; any thread.
namespace tavrel::core::procedure_log {

// Whether `c` has the Unicode White_Space property: tab, line feed, vertical
// tab, form feed, carriage return, space, U+0085, U+00A0, U+1680, U+2000 to
// U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool is_white_space(char32_t c);

// One step of the walk: the character at the start of `text` and its byte
// length. An invalid or truncated sequence gives its first byte alone, with
// `valid` false. REQUIRES: `text` is not empty.
struct Utf8Step {
  char32_t character;
  std::size_t length;
  bool valid;
};
Utf8Step next_utf8(std::string_view text);

// `text` without white space at either end. The view points into `text`.
std::string_view trim_white_space(std::string_view text);

// The words of `text`: the maximal runs of characters that are not white
// space, in order. The views point into `text`.
std::vector<std::string_view> split_words(std::string_view text);

}  // namespace tavrel::core::procedure_log
