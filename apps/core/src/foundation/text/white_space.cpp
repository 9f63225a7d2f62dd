/*
 * Walks UTF-8 text by next_utf8 steps, to cut out words or count characters. The words are views
 * into the caller's text, which must outlive them.
 */
#include "foundation/text/white_space.h"

namespace tavrel::core {

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  std::size_t word_start = 0;
  bool in_word = false;
  while (at < text.size()) {
    const Utf8Step step = next_utf8(text.substr(at));
    // An invalid sequence is never a space, so it stays inside its word.
    const bool space = step.valid && is_white_space(step.character);
    if (space && in_word) {
      words.push_back(text.substr(word_start, at - word_start));
      in_word = false;
    } else if (!space && !in_word) {
      word_start = at;
      in_word = true;
    }
    at += step.length;
  }
  // A word that runs to the end meets no closing space.
  if (in_word) words.push_back(text.substr(word_start));
  return words;
}

std::size_t scalar_count(std::string_view text) {
  std::size_t count = 0;
  while (!text.empty()) {
    text.remove_prefix(next_utf8(text).length);
    ++count;
  }
  return count;
}

}  // namespace tavrel::core
