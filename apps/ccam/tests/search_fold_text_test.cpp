/*
 * Checks the folding and tokenizing of search text against literal UTF-8 inputs. Folding rewrites
 * letters but leaves punctuation and spacing alone, and tokenizing yields folded words, without
 * the stopwords when other words remain. The stopword check does no folding of its own, so it has
 * to be given words that are already folded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ccam/search/fold_text.h"

namespace ccam {
namespace {

TEST(FoldText, FoldsAccentsLigaturesQuotesAndCase) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  // A hex escape takes in every hex digit that follows it, so a literal is closed and reopened
  // before a letter such as E or b; otherwise "\x9F" and the E after it would be read as one
  // escape.
  const std::vector<Case> cases = {
      {"ascii upper case", "ARTHROSCOPIE du Genou", "arthroscopie du genou"},
      {"acute, grave, circumflex", "Prothèse fémorale à tête", "prothese femorale a tete"},
      {"capital accented letters", "ÉPAULE ÀÇÔ", "epaule aco"},
      {"lower ae ligature", "ex\xC3\xA6quo", "exaequo"},
      {"capital AE ligature", "\xC3\x86sthesie", "aesthesie"},
      {"oe ligature", "c\xC5\x93ur \xC5\x92sophage", "coeur oesophage"},
      {"curly single quotes", "l\xE2\x80\x99os \xE2\x80\x98x", "l'os 'x"},
      {"curly double quote stays", "\xE2\x80\x9Cx\xE2\x80\x9D", "\xE2\x80\x9Cx\xE2\x80\x9D"},
      {"punctuation, digits and spaces stay", " A-1/(B)  2. ", " a-1/(b)  2. "},
      {"sharp s keeps its full lower case",
       "STRA\xC3\x9F"
       "E",
       "stra\xC3\x9F"
       "e"},
      {"capital sigma maps alone, without final form", "\xCE\xA3\xCE\xA3", "\xCF\x83\xCF\x83"},
      {"dotted capital I loses its dot", "\xC4\xB0", "i"},
      {"combining mark already decomposed", "e\xCC\x81", "e"},
      {"no-break space stays",
       "a\xC2\xA0"
       "b",
       "a\xC2\xA0"
       "b"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(fold_text(c.input), c.expected) << c.name;
}

TEST(FoldText, IllFormedUtf8BecomesReplacementCharacter) {
  // The byte 0xFF never occurs in UTF-8. It becomes U+FFFD (EF BF BD) and folding carries on
  // behind it, so the B is still lower-cased.
  EXPECT_EQ(fold_text("a\xFF"
                      "B"),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(Tokenize, SplitsAndDropsStopwords) {
  using Tokens = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string input;
    Tokens expected;
  };
  // Stopwords go only when another token remains: "de la" keeps both words, while "a/b(c)d'e-f"
  // loses a and d.
  const std::vector<Case> cases = {
      {"words and stopwords", "Prothèse totale de hanche", {"prothese", "totale", "hanche"}},
      {"curly apostrophe separates, l is a stopword",
       "l\xE2\x80\x99"
       "arthroscopie",
       {"arthroscopie"}},
      {"only stopwords stay", "de la", {"de", "la"}},
      {"punctuation only", "-/.", {}},
      {"spaces only", "   ", {}},
      {"digits and single letters are tokens", "b 2 x-3", {"b", "2", "x", "3"}},
      {"separators of every kind", "a/b(c)d'e-f", {"b", "c", "e", "f"}},
      {"repeats kept", "genou genou", {"genou", "genou"}},
      {"code with spaces", " lmma 006 ", {"lmma", "006"}},
      {"non-ASCII letters and numbers", "\xC3\x9F\xC2\xB2x", {"\xC3\x9F\xC2\xB2x"}},
      {"ligature folds inside a token", "c\xC5\x93lioscopie", {"coelioscopie"}},
      {"stopword of five letters is not one", "avecs dans", {"avecs"}},
  };
  for (const Case& c : cases) EXPECT_EQ(tokenize(c.input), c.expected) << c.name;
}

TEST(IsStopword, ComparesWholeTokens) {
  for (const char* word :
       {"a",  "d",   "l",   "au",  "ce",  "de",  "du",  "en",  "et",   "la",   "le",   "ou",
        "un", "aux", "ces", "des", "les", "par", "sur", "une", "avec", "dans", "pour", "sans"}) {
    EXPECT_TRUE(is_stopword(word)) << word;
  }
  // Near misses: "dé" would match only once folded, "A" and "leS" only once lower-cased, and "pou"
  // and "sansx" are one letter short of and one past a listed word.
  for (const char* word : {"", "b", "dé", "sansx", "pou", "A", "leS"}) {
    EXPECT_FALSE(is_stopword(word)) << word;
  }
}

}  // namespace
}  // namespace ccam
