#include "modules/procedure_log/application/collection/amount_search.h"

#include <cstddef>

#include "tavrel_shared/text/fold_search_text.h"

namespace tavrel::core::procedure_log {

namespace {

constexpr std::size_t kMaxIntegerDigits = 7;
constexpr std::size_t kMaxDecimalDigits = 2;
constexpr std::size_t kThousandGroupDigits = 3;

bool all_digits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// value × 10 + digit for each digit, none on overflow.
std::optional<std::int64_t> append_digits(std::int64_t value, std::string_view digits) {
  for (char c : digits) {
    if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c - '0', &value))
      return std::nullopt;
  }
  return value;
}

std::vector<std::string> split_words(const std::string& folded) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < folded.size()) {
    std::size_t end = folded.find(' ', start);
    if (end == std::string::npos) end = folded.size();
    if (end > start) words.emplace_back(folded.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

std::string without_euro_signs(std::string_view text) {
  static constexpr std::string_view kEuro = "\u20ac";
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (text.substr(at, kEuro.size()) == kEuro) {
      out.push_back(' ');
      at += kEuro.size();
    } else {
      out.push_back(text[at++]);
    }
  }
  return out;
}

}  // namespace

std::optional<AmountToken> split_amount_token(std::string_view word) {
  const std::size_t separator = word.find_first_of(",.");
  AmountToken token{word.substr(0, separator), std::nullopt};
  if (token.integer.empty() || token.integer.size() > kMaxIntegerDigits ||
      !all_digits(token.integer)) {
    return std::nullopt;
  }
  if (separator != std::string_view::npos) {
    const std::string_view decimals = word.substr(separator + 1);
    if (decimals.size() > kMaxDecimalDigits || !all_digits(decimals)) return std::nullopt;
    token.decimals = decimals;
  }
  return token;
}

AmountSearch read_amount_search(std::string_view text) {
  AmountSearch search;
  std::vector<std::string> words = split_words(text::fold_search_text(without_euro_signs(text)));
  for (std::size_t at = 0; at < words.size(); ++at) {
    const std::optional<AmountToken> first = split_amount_token(words[at]);
    if (!first) continue;
    std::optional<std::int64_t> integer = append_digits(0, first->integer);
    std::string_view decimals = first->decimals.value_or(std::string_view());
    std::size_t last = at;
    if (first->integer.size() < 4 && !first->decimals) {
      for (std::size_t next = at + 1; next < words.size() && integer; ++next) {
        const std::optional<AmountToken> group = split_amount_token(words[next]);
        if (!group || group->integer.size() != kThousandGroupDigits) break;
        integer = append_digits(*integer, group->integer);
        last = next;
        if (group->decimals) {
          decimals = *group->decimals;
          break;
        }
      }
    }
    if (!integer) continue;
    std::int64_t cents = 0;
    std::string padded(decimals);
    padded.resize(kMaxDecimalDigits, '0');
    if (__builtin_mul_overflow(*integer, 100, &cents)) continue;
    const std::optional<std::int64_t> with_decimals = append_digits(0, padded);
    if (__builtin_add_overflow(cents, *with_decimals, &cents)) continue;
    if (cents < 1 || cents > kMaxSearchedAmountCents) continue;
    search.amount_cents = cents;
    for (std::size_t kept = 0; kept < words.size(); ++kept) {
      if (kept < at || kept > last) search.words.push_back(std::move(words[kept]));
    }
    return search;
  }
  search.words = std::move(words);
  return search;
}

}  // namespace tavrel::core::procedure_log
