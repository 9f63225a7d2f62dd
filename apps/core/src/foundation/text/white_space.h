#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "tavrel_shared/text/utf8.h"
#include "tavrel_shared/text/white_space.h"

// Unicode white space and the UTF-8 walk that the core's texts share: the
// shared text pieces under the core's names, and the split into words. Bytes that do not form valid
// UTF-8 count as characters that are not white space, one byte each, so no text is ever refused or
// altered for its encoding. Pure functions; any thread.
namespace tavrel::core {

using tavrel::text::is_white_space;
using tavrel::text::next_utf8;
using tavrel::text::trim_white_space;
using tavrel::text::Utf8Step;

// The words of `text`: the maximal runs of characters that are not white
// space, in order. The views point into `text`.
std::vector<std::string_view> split_words(std::string_view text);

// The number of characters (Unicode scalar values) of `text`, an invalid
// byte counting as one.
std::size_t scalar_count(std::string_view text);

}  // namespace tavrel::core
