#include "modules/procedure_log/domain/white_space.h"

namespace tavrel::core::procedure_log {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

Utf8Step next_utf8(std::string_view text) {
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

namespace {

bool starts_with_white_space(std::string_view text, std::size_t& length) {
  const Utf8Step step = next_utf8(text);
  length = step.length;
  return step.valid && is_white_space(step.character);
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  std::size_t length = 0;
  while (!text.empty() && starts_with_white_space(text, length)) text.remove_prefix(length);
  // Walk forward so that the end of the last word is found without decoding
  // backwards through possibly invalid bytes.
  std::size_t end = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const bool space = starts_with_white_space(text.substr(at), length);
    at += length;
    if (!space) end = at;
  }
  return text.substr(0, end);
}

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  std::size_t word_start = 0;
  bool in_word = false;
  while (at < text.size()) {
    std::size_t length = 0;
    const bool space = starts_with_white_space(text.substr(at), length);
    if (space && in_word) {
      words.push_back(text.substr(word_start, at - word_start));
      in_word = false;
    } else if (!space && !in_word) {
      word_start = at;
      in_word = true;
    }
    at += length;
  }
  if (in_word) words.push_back(text.substr(word_start));
  return words;
}

}  // namespace tavrel::core::procedure_log
