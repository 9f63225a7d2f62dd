// The collection desk's search text: what the user types in front of a
// patient (an amount such as 150 or 1 250,50 €, a name, a date, or both),
// read into an amount in cents and the remaining search words. Pure
// functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::core::procedure_log {

// The most an amount read from the text may be: 1,000,000.00 €.
inline constexpr std::int64_t kMaxSearchedAmountCents = 100'000'000;

// One word read as money: its integer digits and, when it has a separator,
// its decimal digits (possibly none, as in "12,"). Views into the word.
struct AmountToken {
  std::string_view integer;
  std::optional<std::string_view> decimals;

  friend bool operator==(const AmountToken&, const AmountToken&) = default;
};

// The integer part is what precedes the first "," or "."; the decimal part
// what follows it. A money amount has 1 to 7 ASCII digits before it and at
// most 2 ASCII digits after it; a second separator makes a non-amount.
std::optional<AmountToken> split_amount_token(std::string_view word);

struct AmountSearch {
  // Absent when no word gives an amount of 1 to 100,000,000 cents.
  std::optional<std::int64_t> amount_cents;
  // Folded, in the order of the text, without the words of the amount.
  std::vector<std::string> words;

  friend bool operator==(const AmountSearch&, const AmountSearch&) = default;
};

// Every "€" becomes a space, the text is folded (fold_search_text) and cut
// into words; the words are scanned from the first. A word that splits
// takes, while its integer part has fewer than 4 digits and no separator,
// the digits of each following word of exactly 3 integer digits (a thousand
// group), up to a group with a separator, whose decimals end the amount.
// The first amount of 1 to 100,000,000 cents is kept; a word that gives
// none (out of range, or too long for 64 bits) stays a search word and the
// words after it are scanned again on their own.
AmountSearch read_amount_search(std::string_view text);

}  // namespace tavrel::core::procedure_log
