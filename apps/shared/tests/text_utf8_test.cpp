/*
 * Checks the shared UTF-8 decoder, the whole-text validator, the white-space predicate and the
 * trimmer against tables of boundary values. The decoder cases fix what one step reports for good
 * and bad bytes, and the trimming cases rely on the same rule that a malformed byte stands for
 * itself and is not a character. Nothing is shared between the tests, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tavrel_shared/text/utf8.h"
#include "tavrel_shared/text/white_space.h"

namespace tavrel::text {
namespace {

TEST(Utf8, DecodesShortestFormsAndRefusesTheRest) {
  struct Case {
    const char* name;
    // A string and not a char pointer, so that the first row can hold a nul byte by giving its
    // length, 2.
    std::string input;
    bool valid;
    char32_t character;  // the first byte when not valid
    // A refused sequence has length 1 even when more of its bytes are present, so a caller
    // stepping by length moves on one byte and tries again from there.
    std::size_t length;
  };
  // Rows sit on both sides of each limit. E0 9F BF would give 0x7FF, which fits in two bytes, so
  // it is refused, while E0 A0 80 gives 0x800. F4 90 80 80 would give 0x110000, one past the last
  // scalar value.
  const std::vector<Case> cases = {
      {"nul", std::string("\0z", 2), true, 0, 1},
      {"last one-byte value", "\x7F", true, 0x7F, 1},
      {"first two-byte value", "\xC2\x80", true, 0x80, 2},
      {"overlong two-byte nul", "\xC0\x80", false, 0xC0, 1},
      {"overlong two-byte with lead C1", "\xC1\xBF", false, 0xC1, 1},
      {"last two-byte value", "\xDF\xBF", true, 0x7FF, 2},
      {"overlong three-byte form", "\xE0\x9F\xBF", false, 0xE0, 1},
      {"first three-byte value", "\xE0\xA0\x80", true, 0x800, 3},
      {"last value before the surrogates", "\xED\x9F\xBF", true, 0xD7FF, 3},
      {"first surrogate", "\xED\xA0\x80", false, 0xED, 1},
      {"last surrogate", "\xED\xBF\xBF", false, 0xED, 1},
      {"first value after the surrogates", "\xEE\x80\x80", true, 0xE000, 3},
      {"overlong four-byte form", "\xF0\x8F\xBF\xBF", false, 0xF0, 1},
      {"first four-byte value", "\xF0\x90\x80\x80", true, 0x10000, 4},
      {"last scalar value", "\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
      {"above the last scalar value", "\xF4\x90\x80\x80", false, 0xF4, 1},
      {"lead F5", "\xF5\x80\x80\x80", false, 0xF5, 1},
      {"lead FF", "\xFF", false, 0xFF, 1},
      {"lone continuation byte", "\x80", false, 0x80, 1},
      {"truncated at the end", "\xE2\x80", false, 0xE2, 1},
      {"continuation replaced by ASCII", "\xE2\x80z", false, 0xE2, 1},
      {"only the first value is read", "\xC3\xA9z", true, 0xE9, 2},
  };
  for (const Case& c : cases) {
    const Utf8Step step = next_utf8(c.input);
    EXPECT_EQ(step.valid, c.valid) << c.name;
    EXPECT_EQ(step.character, c.character) << c.name;
    EXPECT_EQ(step.length, c.length) << c.name;
  }
}

TEST(Utf8, ValidatesWholeTexts) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("H\xC3\xA9l\xC3\xA8ne \xF0\x9F\x98\x80"));
  EXPECT_FALSE(is_valid_utf8("abc\xC3"));                   // truncated last character
  // The bytes would decode to D800 and DC00, which UTF-16 pairs for U+10000; UTF-8 accepts only F0
  // 90 80 80 for it.
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80\xED\xB0\x80"));  // a surrogate pair
  EXPECT_FALSE(is_valid_utf8("a\x80z"));
}

TEST(WhiteSpace, HasExactlyTheWhiteSpaceProperty) {
  // 0x2000 and 0x200A are the ends of one range; the values between them are not tried.
  const std::vector<char32_t> spaces = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,
                                        0x85,   0xA0,   0x1680, 0x2000, 0x200A, 0x2028,
                                        0x2029, 0x202F, 0x205F, 0x3000};
  for (const char32_t c : spaces) EXPECT_TRUE(is_white_space(c)) << static_cast<unsigned>(c);
  // Neighbours of the ranges, and spaces in looks only (zero-width space,
  // word joiner, zero-width no-break space, Mongolian vowel separator).
  const std::vector<char32_t> others = {0x08,   0x0E,   0x1F,   0x21,   0x84,    0x86,
                                        0x9F,   0x1681, 0x1FFF, 0x200B, 0x2027,  0x202A,
                                        0x2060, 0xFEFF, 0x180E, 0x3001, 0x10FFFF};
  for (const char32_t c : others) EXPECT_FALSE(is_white_space(c)) << static_cast<unsigned>(c);
}

TEST(WhiteSpace, TrimsOnlyValidWhiteSpaceAtBothEnds) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  // A lone A0 byte has the same number as the no-break space, so a trimmer must look at the
  // validity of a step before asking is_white_space about its character.
  const std::vector<Case> cases = {
      {"empty", "", ""},
      {"only white space", " \t\xE3\x80\x80\xC2\xA0", ""},
      {"inner white space stays", "\xE2\x80\xA8 a \xC2\xA0 b\xE2\x80\xAF", "a \xC2\xA0 b"},
      {"invalid byte at the start is kept", "\xFF a ", "\xFF a"},
      {"truncated sequence at the end is kept", " a\xC2", "a\xC2"},
      // The continuation bytes of a no-break space after a stray lead byte
      // are not read as a space of their own.
      {"space bytes behind a stray lead", "a\xE2\xC2\xA0", "a\xE2"},
      {"lone continuation byte after a space", "a \xA0", "a \xA0"},
  };
  for (const Case& c : cases) {
    const std::string_view trimmed = trim_white_space(c.input);
    EXPECT_EQ(trimmed, c.expected) << c.name;
    // Equal text would also pass for a copy, hence the pointer checks. Where an empty result
    // points is left open.
    if (!trimmed.empty()) {
      EXPECT_GE(trimmed.data(), c.input.data()) << c.name;  // a view into the input
      EXPECT_LE(trimmed.data() + trimmed.size(), c.input.data() + c.input.size()) << c.name;
    }
  }
}

}  // namespace
}  // namespace tavrel::text
