#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavrel_shared/text/fold_search_text.h"

namespace tavrel::text {
namespace {

TEST(FoldSearchText, FoldsCaseMarksAndSpacing) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"capitalised name with an acute accent and two spaces", "H\xC3\xA9l\xC3\xA8ne  DUPONT",
       "helene dupont"},
      {"ascii only", "  Jean\tPAUL \r\n Marc  ", "jean paul marc"},
      {"decomposed input loses its marks too",
       "e\xCC\x81"
       "cole",
       "ecole"},
      {"capital OE ligature has no decomposition", "\xC5\x92uvre", "\xC5\x93uvre"},
      {"lower ae ligature stays", "\xC3\xA6", "\xC3\xA6"},
      // U+0130 decomposes canonically into I and a combining dot above; the
      // dot goes with the other marks before the I is lower-cased.
      {"capital I with dot above decomposes first", "\xC4\xB0", "i"},
      {"final capital sigma still becomes small sigma", "\xCE\x9F\xCE\xA3", "\xCE\xBF\xCF\x83"},
      {"sharp s capital has a one-character lower case", "\xE1\xBA\x9E", "\xC3\x9F"},
      {"no-break, narrow no-break and ideographic spaces separate words",
       "a\xC2\xA0"
       "b\xE2\x80\xAF"
       "c\xE3\x80\x80"
       "d",
       "a b c d"},
      {"zero-width space is no white space",
       "a\xE2\x80\x8B"
       "b",
       "a\xE2\x80\x8B"
       "b"},
      {"Hangul syllable decomposes into its jamo", "\xEA\xB0\x80", "\xE1\x84\x80\xE1\x85\xA1"},
      {"only spaces", " \xC2\xA0 ", ""},
      {"empty", "", ""},
      {"invalid UTF-8 folds as a replacement character",
       "A\xFF"
       "B",
       "a\xEF\xBF\xBD"
       "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fold_search_text(c.input), c.expected) << c.name;
  }
}

TEST(FoldSearchText, LongTextFoldsAcrossChunksLikeShortText) {
  // Over a mebibyte of accented words, so that the text is decomposed in
  // several chunks; the cuts must neither split a character nor a space run.
  const std::string word = "\xC3\x89t\xC3\xA9  ";  // "Été" and two spaces
  std::string text;
  std::string expected;
  while (text.size() < (std::size_t{1} << 21) + 3) {
    text += word;
    expected += expected.empty() ? "ete" : " ete";
  }
  EXPECT_EQ(fold_search_text(text), expected);
}

}  // namespace
}  // namespace tavrel::text
