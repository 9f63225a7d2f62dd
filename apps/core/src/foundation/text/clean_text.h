#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrel::core {

// The words of `text` (maximal runs of characters without the Unicode
// White_Space property, see white_space.h) joined by one space (U+0020), or
// none when the text holds no word. Case, accents and every other character,
// invalid UTF-8 bytes included, stay as they are. Cannot fail; any thread.
std::optional<std::string> clean_text(std::string_view text);

}  // namespace tavrel::core
