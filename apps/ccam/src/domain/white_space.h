#pragma once

#include <string_view>

namespace ccam {

// Whether a Unicode scalar value has the White_Space property (space, tab,
// line feed, vertical tab, form feed, carriage return, U+0085, U+00A0, U+1680,
// U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool is_white_space(char32_t c);

// `text` without the white space (as above) at both ends; nothing else is
// removed. Bytes that are not valid UTF-8 count as non-space. The result views
// `text` and lives as long as it.
std::string_view trim_white_space(std::string_view text);

// Decodes the UTF-8 scalar value at the start of `text`; returns its byte
// length (1 to 4) and stores the value in `out`, or returns 0 when `text` is
// empty or does not start with a valid, shortest-form UTF-8 sequence.
int decode_utf8(std::string_view text, char32_t& out);

// Whether `text` is valid UTF-8 (shortest forms, no surrogates, at most
// U+10FFFF).
bool is_valid_utf8(std::string_view text);

}  // namespace ccam
