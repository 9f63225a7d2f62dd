#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/clean_text.h"
#include "foundation/text/white_space.h"
#include "modules/procedure_log/domain/act_codes.h"
#include "modules/procedure_log/domain/calendar_date_text.h"

namespace tavrel::core::procedure_log {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;
using std::chrono::year_month_day;

TEST(CleanText, JoinsTheWordsWithOneSpace) {
  struct Case {
    const char* name;
    std::string input;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"leading spaces, tab and line break between words, trailing spaces", "   Jean\t\nDupont  ",
       "Jean Dupont"},
      {"only no-break and ideographic spaces", "\xC2\xA0\xE3\x80\x80\xC2\xA0", std::nullopt},
      {"empty", "", std::nullopt},
      {"zero-width space is no white space and stays",
       "a\xE2\x80\x8B"
       "b",
       "a\xE2\x80\x8B"
       "b"},
      {"every White_Space character separates",
       "a\x0B"
       "b\x0C"
       "c\r"
       "d\xC2\x85"
       "e\xE1\x9A\x80"
       "f\xE2\x80\x80"
       "g\xE2\x80\x8A"
       "h\xE2\x80\xA8"
       "i\xE2\x80\xA9"
       "j\xE2\x80\xAF"
       "k\xE2\x81\x9F"
       "l",
       "a b c d e f g h i j k l"},
      {"case, accents and punctuation stay", "  \xC3\x89lodie-Anne  O'Neil ",
       "\xC3\x89lodie-Anne O'Neil"},
      {"control characters that are not white space stay",
       "a\x1F"
       "b",
       "a\x1F"
       "b"},
      // A lone continuation byte and a truncated sequence before a space are
      // characters like any other: nothing is lost.
      {"invalid UTF-8 kept byte for byte", " \x80 \xE2\x80 x", "\x80 \xE2\x80 x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clean_text(c.input), c.expected) << c.name;
  }
}

TEST(WhiteSpace, TrimsAndSplitsOnUnicodeWhiteSpace) {
  EXPECT_EQ(trim_white_space("\xE3\x80\x80 a b\xC2\xA0"), "a b");
  EXPECT_EQ(trim_white_space("\xC2\xA0"), "");
  // A truncated sequence at the end is not white space and stays.
  EXPECT_EQ(trim_white_space(" a\xC2"), "a\xC2");
  EXPECT_EQ(split_words("  one\xE2\x80\xAFtwo\n\nthree "),
            (std::vector<std::string_view>{"one", "two", "three"}));
  EXPECT_TRUE(split_words(" \t ").empty());
}

TEST(ActCodes, KeepsTrimmedUpperCasedCodesSortedOnce) {
  const std::vector<std::string> texts = {
      "  qzfa001 ", "QZFA001",         "ABC",      "NFKA01",         "LMMA006",
      "",           "lmma006\xC2\xA0", "LMM A006", "L\xC3\xA9MA006",  // accented letter
      "LMMA0066",   "1MMA006",
  };
  EXPECT_EQ(normalize_act_codes(texts), (std::vector<std::string>{"LMMA006", "QZFA001"}));
  EXPECT_EQ(normalize_act_code(" hhfa016 "), "HHFA016");
  EXPECT_EQ(normalize_act_code("HHFA01A"), std::nullopt);
}

TEST(CalendarDateText, ReadsOnlyTheExactFormOfARealDate) {
  struct Case {
    const char* text;
    std::optional<year_month_day> expected;
  };
  const std::vector<Case> cases = {
      {"2024-02-29", year{2024} / month{2} / day{29}},
      {"1900-01-01", year{1900} / month{1} / day{1}},
      {"0999-12-31", year{999} / month{12} / day{31}},
      {"2023-02-29", std::nullopt},
      {"2024-02-30", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-00-10", std::nullopt},
      {"2024-01-00", std::nullopt},
      {"2024-1-05", std::nullopt},
      {"2024-01-5", std::nullopt},
      {" 2024-01-05", std::nullopt},
      {"2024-01-05 ", std::nullopt},
      {"+024-01-05", std::nullopt},
      {"2024/01/05", std::nullopt},
      {"20240105", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_calendar_date(c.text), c.expected) << c.text;
    if (c.expected) {
      EXPECT_EQ(calendar_date_text(*c.expected), c.text);
    }
  }
}

TEST(CalendarDateText, SupportedYearsAre1900To2100) {
  EXPECT_TRUE(is_supported_date(year{1900} / month{1} / day{1}));
  EXPECT_TRUE(is_supported_date(year{2100} / month{12} / day{31}));
  EXPECT_FALSE(is_supported_date(year{1899} / month{12} / day{31}));
  EXPECT_FALSE(is_supported_date(year{2101} / month{1} / day{1}));
  EXPECT_FALSE(is_supported_date(year{2023} / month{2} / day{29}));
}

}  // namespace
}  // namespace tavrel::core::procedure_log
