/*
 * Joins the pieces from split_words, so white space at either end vanishes.
 */
#include "foundation/text/clean_text.h"

#include "foundation/text/white_space.h"

namespace tavrel::core {

std::optional<std::string> clean_text(std::string_view text) {
  const std::vector<std::string_view> words = split_words(text);
  if (words.empty()) return std::nullopt;
  std::string cleaned;
  // Each gap held at least one byte, so this always suffices.
  cleaned.reserve(text.size());
  for (const std::string_view word : words) {
    if (!cleaned.empty()) cleaned.push_back(' ');
    cleaned.append(word);
  }
  return cleaned;
}

}  // namespace tavrel::core
