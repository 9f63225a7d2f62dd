/*
 * Checks how user-typed codes are read: act codes, modifiers, activities, phases and association
 * codes, together with the white space trimming they rely on. Tables of inputs run through the
 * parse functions, and each refusal must name the right field and carry the right text. What that
 * text is differs by code type: act codes give back the input untouched, while the others may give
 * a trimmed or renumbered form.
 */
#include <gtest/gtest.h>

#include <string>

#include "ccam/domain/codes.h"
#include "tavrel_shared/text/white_space.h"

namespace ccam {
namespace {

struct ActCase {
  const char* name;
  std::string input;
  const char* code;  // null: refused
};

// Spaces are trimmed and letters upper-cased before the shape of four letters and three digits is
// tested. The length counts bytes, so an accented capital of two bytes makes a seven-character
// input too long.
TEST(ActCodeParse, AcceptsAndRefusesAsTheShapeSays) {
  const ActCase cases[] = {
      {"lower case with spaces", " yyyy456 ", "YYYY456"},
      {"no-break and ideographic spaces", "\u00A0AAFA001\u3000", "AAFA001"},
      {"tab and line feed", "\tAAFA001\n", "AAFA001"},
      {"too short", "YYYY45", nullptr},
      {"too long", "YYYY4567", nullptr},
      {"digit first", "1AAA001", nullptr},
      {"three letters", "AAA0001", nullptr},
      {"empty", "", nullptr},
      {"accented capital (8 bytes)", "\u00C9AFA001", nullptr},
      {"full-width digits", "AAFA\uFF10\uFF10\uFF11", nullptr},
      {"inner space", "AAFA 001", nullptr},
      {"zero-width space is not white space", "\u200BAAFA001", nullptr},
  };
  for (const auto& c : cases) {
    const auto r = parse_act_code(c.input);
    if (c.code) {
      ASSERT_TRUE(r.has_value()) << c.name;
      EXPECT_EQ(act_code_text(*r), c.code) << c.name;
    } else {
      ASSERT_FALSE(r.has_value()) << c.name;
      // The refused value is compared with the whole input, including any spaces around it.
      EXPECT_EQ(r.error(), (CodeError{c.input, kActCodeField})) << c.name;
    }
  }
}

TEST(ActCodeParse, FailureKeepsTheInputAsReceived) {
  const auto r = parse_act_code(" abc");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().value, " abc");
}

TEST(ActCodeOrder, ComparesBytes) {
  auto code = [](const char* t) { return *parse_act_code(t); };
  EXPECT_LT(code("AAFA001"), code("AAFA002"));
  EXPECT_LT(code("AAFA002"), code("AAGB001"));
  EXPECT_LT(code("AAGB001"), code("BAAA001"));
  EXPECT_LT(code("ZZZZ998"), code("ZZZZ999"));
  EXPECT_EQ(act_code_debug(code("ABCD123")), "ActCode(ABCD123)");
  // from_bytes does no upper-casing, so lower case that parse_act_code would accept is refused
  // here.
  EXPECT_FALSE(ActCode::from_bytes("abcd123").has_value());
}

// One row type serves both modifiers and activities: expected holds a character or a number, and
// as an int it leaves -1 free for a refusal. The last field is the text that the error must carry.
struct TextCase {
  const char* name;
  std::string input;
  int expected;  // -1: refused
  std::string value;
};

// The error text depends on what is left after trimming: a single bad character is reported alone,
// so an accented letter between spaces loses them, but two letters between spaces come back with
// the spaces.
TEST(ModifierCodeParse, Table) {
  const TextCase cases[] = {
      {"lower case with spaces", " z ", 'Z', ""},
      {"digit", "7", '7', ""},
      {"empty", "", -1, ""},
      {"two letters", "AB", -1, "AB"},
      {"accented letter", "\u00E9", -1, "\u00E9"},
      {"asterisk", "*", -1, "*"},
      {"accented letter with spaces names the character", " \u00E9 ", -1, "\u00E9"},
      {"two letters with spaces keeps the input", " AB ", -1, " AB "},
  };
  for (const auto& c : cases) {
    const auto r = parse_modifier_code(c.input);
    if (c.expected >= 0) {
      ASSERT_TRUE(r.has_value()) << c.name;
      EXPECT_EQ(r->value(), static_cast<char>(c.expected)) << c.name;
    } else {
      ASSERT_FALSE(r.has_value()) << c.name;
      EXPECT_EQ(r.error(), (CodeError{c.value, kModifierCodeField})) << c.name;
    }
  }
}

// Bits 0 to 9 are the digits and 10 to 35 the letters, so Z is 10 + 25 = 35.
TEST(ModifierCode, BitsRoundTrip) {
  for (unsigned bit = 0; bit < 36; ++bit) {
    EXPECT_EQ(ModifierCode::from_bit(bit).bit(), bit);
  }
  EXPECT_EQ(ModifierCode::from_bit(9).value(), '9');
  EXPECT_EQ(ModifierCode::from_bit(10).value(), 'A');
  EXPECT_EQ(ModifierCode::from_bit(35).value(), 'Z');
  EXPECT_EQ(modifier_code(U'k')->value(), 'K');
}

TEST(NumericCodes, RangeChecks) {
  EXPECT_EQ(activity_code(0).error(), (CodeError{"0", kActivityCodeField}));
  EXPECT_EQ(activity_code(10).error(), (CodeError{"10", kActivityCodeField}));
  EXPECT_EQ(activity_code(9)->value(), 9);
  EXPECT_EQ(phase_code(0)->value(), 0);
  EXPECT_EQ(phase_code(255).error(), (CodeError{"255", kPhaseCodeField}));
  // Association codes run from 1 to 5, but 5 is held as the value 4.
  EXPECT_EQ(association_code(5)->value(), 4);
  EXPECT_EQ(association_code(1)->official(), 1);
  EXPECT_EQ(association_code(6).error(), (CodeError{"6", kAssociationCodeField}));
  EXPECT_EQ(association_code(0).error(), (CodeError{"0", kAssociationCodeField}));
}

// Text that does not read as a small number is reported as text. Text that reads as a number
// outside 1 to 9 is reported as that number, so 012 between spaces becomes 12.
TEST(ActivityCodeParse, Table) {
  const TextCase cases[] = {
      {"plus sign", "+3", 3, ""},
      {"leading zeros", "003", 3, ""},
      {"minus", "-1", -1, "-1"},
      {"lone plus", "+", -1, "+"},
      {"decimal point", "3.0", -1, "3.0"},
      {"above 255", "256", -1, "256"},
      {"empty", "", -1, ""},
      {"in range of u8 but not an activity, with spaces", " 12 ", -1, "12"},
      {"zero with leading zeros", " 012 ", -1, "12"},
      {"double plus", "++3", -1, "++3"},
  };
  for (const auto& c : cases) {
    const auto r = parse_activity_code(c.input);
    if (c.expected >= 0) {
      ASSERT_TRUE(r.has_value()) << c.name;
      EXPECT_EQ(r->value(), c.expected) << c.name;
    } else {
      ASSERT_FALSE(r.has_value()) << c.name;
      EXPECT_EQ(r.error(), (CodeError{c.value, kActivityCodeField})) << c.name;
    }
  }
  EXPECT_EQ(parse_phase_code("0")->value(), 0);
  EXPECT_EQ(parse_phase_code(" 10 ").error(), (CodeError{"10", kPhaseCodeField}));
}

TEST(WhiteSpace, TrimsUnicodeSpacesOnly) {
  EXPECT_EQ(tavrel::text::trim_white_space("\u2028\u00A0 a b\u202F\u3000\u0085"), "a b");
  EXPECT_EQ(tavrel::text::trim_white_space("\xFF a"), "\xFF a");  // invalid byte is not space
  // The explicit length keeps the leading NUL in the string; a plain literal would end there. NUL
  // does not count as white space.
  EXPECT_EQ(tavrel::text::trim_white_space(std::string("\0a", 2)), std::string("\0a", 2));
  EXPECT_EQ(tavrel::text::trim_white_space("   "), "");
}

}  // namespace
}  // namespace ccam
