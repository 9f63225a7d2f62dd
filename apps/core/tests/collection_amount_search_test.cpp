// The collection desk's reading of its search text: which words are money,
// how thousand groups join, what stays a search word.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "modules/procedure_log/application/collection/amount_search.h"

namespace tavrel::core::procedure_log {
namespace {

TEST(CollectionAmountSearch, SplitsOneWordIntoDigits) {
  struct Case {
    const char* word;
    std::optional<AmountToken> expected;
  };
  const Case cases[] = {
      {"150", AmountToken{"150", std::nullopt}},
      {"12,5", AmountToken{"12", "5"}},
      {"12.", AmountToken{"12", ""}},
      {"1234567,89", AmountToken{"1234567", "89"}},
      {"12345678", std::nullopt},
      {",50", std::nullopt},
      {"12,505", std::nullopt},
      {"1.250.50", std::nullopt},
      {"12/03/2024", std::nullopt},
      {"12a", std::nullopt},
      {"١٢", std::nullopt},  // digits, but not ASCII ones
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(split_amount_token(c.word), c.expected);
  }
}

TEST(CollectionAmountSearch, ReadsTheFirstAmountAndKeepsTheOtherWords) {
  using Words = std::vector<std::string>;
  struct Case {
    const char* text;
    std::optional<std::int64_t> amount;
    Words words;
  };
  const Case cases[] = {
      {"150", 15000, {}},
      {"Martin 150", 15000, {"martin"}},
      {"1 250,50 €", 125050, {}},
      {"1 250,50€ Dupont", 125050, {"dupont"}},
      {"12,5", 1250, {}},
      {"12.", 1200, {}},
      {"2024", 202400, {}},
      {"0,01", 1, {}},
      {"1000000", 100000000, {}},
      {"1 000 000,00", 100000000, {}},
      // A group with decimals ends the amount; the next 3-digit word is a
      // search word.
      {"1 250,5 300", 125050, {"300"}},
      // Only words of exactly three digits are groups.
      {"1 25", 100, {"25"}},
      {"12 3456", 1200, {"3456"}},
      // A word with a separator takes no group.
      {"1,5 250", 150, {"250"}},
      // Four digits take no group either.
      {"1250 300", 125000, {"300"}},
      {"1234567,89", std::nullopt, {"1234567,89"}},
      {"1234567,89 150", 15000, {"1234567,89"}},
      {"0", std::nullopt, {"0"}},
      {"0 martin", std::nullopt, {"0", "martin"}},
      {"1.250.50", std::nullopt, {"1.250.50"}},
      {"12/03/2024", std::nullopt, {"12/03/2024"}},
      // Rejected, then the words after it scanned again on their own.
      {"12345678 5", 500, {"12345678"}},
      // Groups that pass 1,000,000 € reject the first word; the groups are
      // read again: "000 000" joins into 0, below one cent; "5" is read.
      {"999 000 000 5", 500, {"999", "000", "000"}},
      // Groups that overflow 64 bits are no amount, and no crash.
      {"1 000 000 000 000 000 000 000 000 000 000",
       std::nullopt,
       {"1", "000", "000", "000", "000", "000", "000", "000", "000", "000", "000"}},
      {"  Éloïse   MARTIN ", std::nullopt, {"eloise", "martin"}},
      {"", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const AmountSearch read = read_amount_search(c.text);
    EXPECT_EQ(read.amount_cents, c.amount);
    EXPECT_EQ(read.words, c.words);
  }
}

}  // namespace
}  // namespace tavrel::core::procedure_log
