/*
 * Fixes the text formats of the form inputs on the bare functions, without the model or a field.
 * Parsing turns a complete text into a whole number or a date, or refuses it with an empty
 * optional; formatting goes the other way and gives empty text for no value. The date mask and the
 * keystroke filter work earlier, on text still being typed, and do not decide whether it is valid.
 */
#include "client/design_system/forms/value_parsing.h"

#include <gtest/gtest.h>

namespace tavrel::design_system {
namespace {

using Opt = std::optional<qint64>;

// An expected std::nullopt means that the text must be refused, which differs from a parsed 0.
struct ParseCase {
  const char* text;
  Opt value;
};

// Results are in hundredths, so a single decimal counts as tens: "12,5" is 1250. Ordinary and
// no-break spaces may group digits. The whole part holds at most seven digits, which makes
// 999999999 the largest result.
TEST(MoneyInput, Parse) {
  const ParseCase cases[] = {
      {"12", 1200},
      {"12,5", 1250},
      {"12.5", 1250},
      {"12,", 1200},
      {"1 234,56", 123456},
      {"1\u00A0234,56", 123456},
      {"1\u202F234,56", 123456},
      {",5", std::nullopt},
      {"12,345", std::nullopt},
      {"12345678", std::nullopt},
      {"9999999,99", 999999999},
      {"0", 0},
      {"1.2.3", std::nullopt},
      {"", std::nullopt},
      {"\uFF11\uFF12", std::nullopt},
      {"-5", std::nullopt},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(parseMoney(QString::fromUtf8(c.text)), c.value) << c.text;
  }
}

// Decimals are left out when they are zero; otherwise both are written.
TEST(MoneyInput, Format) {
  EXPECT_EQ(formatMoney(1200), u"12"_qs);
  EXPECT_EQ(formatMoney(1205), u"12,05"_qs);
  EXPECT_EQ(formatMoney(1250), u"12,50"_qs);
  EXPECT_EQ(formatMoney(0), u"0"_qs);
  EXPECT_EQ(formatMoney(std::nullopt), QString());
}

// The upper bound is inclusive: 100 gives 10000 and 100,01 is refused. Formatting drops a trailing
// zero, so 1250 is "12,5" where money shows "12,50".
TEST(PercentInput, ParseAndFormat) {
  const ParseCase cases[] = {
      {"100", 10000}, {"100,01", std::nullopt}, {"150", std::nullopt},
      {"12,5", 1250}, {"1000", std::nullopt},   {"0", 0},
      {"7,25", 725},  {"12 ,5", 1250},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(parsePercent(QString::fromUtf8(c.text)), c.value) << c.text;
  }
  EXPECT_EQ(formatPercent(1250), u"12,5"_qs);
  EXPECT_EQ(formatPercent(1205), u"12,05"_qs);
  EXPECT_EQ(formatPercent(725), u"7,25"_qs);
  EXPECT_EQ(formatPercent(1200), u"12"_qs);
  EXPECT_EQ(formatPercent(std::nullopt), QString());
}

// A bare number is minutes, so "130" is 130 and not 1 h 30. The result must lie between 1 and
// 1440: "24h" is accepted, "24h01" would be 1441. After an hour sign the minutes stop at 59, and
// the hour itself cannot be left out.
TEST(DurationInput, Parse) {
  const ParseCase cases[] = {
      {"90", 90},
      {"90 min", 90},
      {"90mn", 90},
      {"90m", 90},
      {"1h30", 90},
      {"1 h 30", 90},
      {"1\u00A0h\u00A030", 90},
      {"1:30", 90},
      {"1H30MN", 90},
      {"1h", 60},
      {"1h05min", 65},
      {"130", 130},
      {"0", std::nullopt},
      {"0h", std::nullopt},
      {"24h", 1440},
      {"24h01", std::nullopt},
      {"1h60", std::nullopt},
      {"1441", std::nullopt},
      {"h30", std::nullopt},
      {"", std::nullopt},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(parseDuration(QString::fromUtf8(c.text)), c.value) << c.text;
  }
}

// The text must have two-digit days and months, slashes and nothing after the year. Years run from
// 1900 to 2100 inclusive, and the day must exist: 29 February passes for 2024, a leap year.
TEST(DateInput, ParseAndFormat) {
  const struct {
    const char* text;
    QDate date;
  } cases[] = {
      {"12/03/2024", QDate(2024, 3, 12)},
      {"29/02/2024", QDate(2024, 2, 29)},
      {"31/02/2024", QDate()},
      {"31/12/1899", QDate()},
      {"01/01/2101", QDate()},
      {"01/01/1900", QDate(1900, 1, 1)},
      {"31/12/2100", QDate(2100, 12, 31)},
      {"1/03/2024", QDate()},
      {"12/03/2024 ", QDate()},
      {"12-03-2024", QDate()},
      {"\uFF11\uFF12/03/2024", QDate()},
  };
  for (const auto& c : cases) {
    const std::optional<QDate> parsed = parseDate(QString::fromUtf8(c.text));
    // A refused text becomes the null date that the table uses for it.
    EXPECT_EQ(parsed.value_or(QDate()), c.date) << c.text;
  }
  EXPECT_EQ(formatDate(QDate(2024, 1, 5)), u"05/01/2024"_qs);
  EXPECT_EQ(formatDate(std::nullopt), QString());
}

// The slash is added as soon as the second and the fourth digit arrive, not when the next one is
// typed.
TEST(DateMask, TypingOneDigitAtATime) {
  const char* expected[] = {"1",       "12/",      "12/0",      "12/03/",
                            "12/03/2", "12/03/20", "12/03/202", "12/03/2024"};
  QString shown;
  const QString digits = u"12032024"_qs;
  for (int i = 0; i < digits.size(); ++i) {
    // The mask needs the old text to tell typing from deleting: "1" to "12" gives "12/", but "12/"
    // to "12" stays "12". Otherwise the slash would come back at each attempt to delete it.
    const MaskedText next = applyDateMask(shown, shown + digits[i]);
    EXPECT_EQ(next.text, QString::fromLatin1(expected[i])) << i;
    // The caret must follow an added slash, or the next digit would land in front of it.
    EXPECT_EQ(next.caret, next.text.size());
    shown = next.text;
  }
  EXPECT_EQ(applyDateMask(shown, shown + u'5').text, u"12/03/2024"_qs) << "ninth digit";
}

TEST(DateMask, EditsOtherThanTyping) {
  const struct {
    const char* name;
    const char* oldText;
    const char* newText;
    const char* shown;
  } cases[] = {
      {"paste with dashes", "", "12-03-2024", "12/03/2024"},
      {"deleting the slash appends none", "12/", "12", "12"},
      {"deleting a digit", "12/03/", "12/0", "12/0"},
      {"full-width digits refused", "", "\uFF11\uFF12", ""},
      {"letters refused", "1", "1a", "1"},
      {"emptied", "1", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(applyDateMask(QString::fromUtf8(c.oldText), QString::fromUtf8(c.newText)).text,
              QString::fromUtf8(c.shown))
        << c.name;
  }
}

// The filter judges single characters, not the whole text, so a trailing space survives and a
// wrong arrangement is left for the parser to refuse. For durations it lets the letters of "h" and
// "min" through; plain text passes unchanged.
TEST(KeystrokeFilter, KeepsOnlyTheAcceptedCharacters) {
  EXPECT_EQ(filterKeystrokes(InputKind::money, u"1a2,5 €"_qs), u"12,5 "_qs);
  EXPECT_EQ(filterKeystrokes(InputKind::money, u"\uFF11\uFF12"_qs), QString());
  EXPECT_EQ(filterKeystrokes(InputKind::duration, u"1 h 30 min!"_qs), u"1 h 30 min"_qs);
  EXPECT_EQ(filterKeystrokes(InputKind::percent, u"12%"_qs), u"12"_qs);
  EXPECT_EQ(filterKeystrokes(InputKind::text, u"libre %"_qs), u"libre %"_qs);
}

}  // namespace
}  // namespace tavrel::design_system
