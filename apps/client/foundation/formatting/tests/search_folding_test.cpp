/*
 * Checks folding and matching through tables of texts, then two properties that tables would miss.
 * One is that the fast Latin path and the general path agree on each unit below U+0180 except
 * U+0000; the other is that matchesSearch, which remembers its last query per thread, answers
 * correctly when queries change.
 */
#include "client/foundation/formatting/search_folding.h"

#include <gtest/gtest.h>

namespace tavrel::formatting {
namespace {

struct FoldCase {
  const char* name;
  QString text;
  QString folded;
};

// "ł" lies inside the range of the folding table but has no entry, and "ş" lies beyond it; both
// must come through unchanged.
TEST(FoldForSearch, Table) {
  const FoldCase cases[] = {
      {"accents and case", QStringLiteral("Électro ÀÇÏÑÔÙŸ"), QStringLiteral("electro acinouy")},
      {"ligatures", QStringLiteral("Œdème Æsculape"), QStringLiteral("oedeme aesculape")},
      {"sharp s kept", QStringLiteral("Straße"), QStringLiteral("straße")},
      {"outside the table kept", QStringLiteral("ł ş 12-a"), QStringLiteral("ł ş 12-a")},
      {"empty", QString(), QString()},
  };
  for (const FoldCase& c : cases) {
    EXPECT_EQ(foldForSearch(c.text), c.folded) << c.name;
  }
}

struct MatchCase {
  const char* name;
  QString text;
  QString query;
  bool matches;
};

// Terms match anywhere, even inside one word: "osteo" and "tomie" are both found in "osteotomie".
TEST(MatchesSearch, Table) {
  const MatchCase cases[] = {
      {"ligature and case", QStringLiteral("Œdème du genou"), QStringLiteral("OEDEME genou"), true},
      {"terms cross word boundaries", QStringLiteral("Ostéotomie"), QStringLiteral("osteo  tomie"),
       true},
      {"empty query", QStringLiteral("Genou"), QString(), true},
      {"blank query", QStringLiteral("Genou"), QStringLiteral(" \t "), true},
      {"missing term", QStringLiteral("Genou"), QStringLiteral("hanche"), false},
      {"any order", QStringLiteral("Prothèse totale de hanche"), QStringLiteral("hanche prothese"),
       true},
      {"no-break space splits", QStringLiteral("genou droit"), QStringLiteral("droit\u00A0genou"),
       true},
      {"narrow no-break space splits", QStringLiteral("genou droit"),
       QStringLiteral("droit\u202Fgenou"), true},
      {"one term missing among several", QStringLiteral("genou droit"),
       QStringLiteral("genou gauche"), false},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(matchesSearch(c.text, c.query), c.matches) << c.name;
  }
}

TEST(SearchQuery, SplitsOnUnicodeWhitespaceOnly) {
  const SearchQuery query(QStringLiteral(" A\u00A0b\u202Fc-d "));
  // The outer blanks give no empty terms, and the hyphen does not split.
  EXPECT_EQ(query.terms(), (QStringList{u"a"_qs, u"b"_qs, u"c-d"_qs}));
}

// The one-pass folding of Latin texts gives what the general path (taken
// as soon as a text holds a unit from U+0180 on) gives for each unit.
TEST(FoldForSearch, LatinPathAgreesWithTheGeneralOne) {
  // U+018E is above the fast path's limit, so appending it sends the whole text through the
  // general path.
  const QString general = QStringLiteral("\u018E");
  for (char16_t unit = 1; unit < 0x180; ++unit) {
    const QString text = QString(QChar(unit)) + QStringLiteral("Ab");
    // Left, the text is folded alone, by the table except for U+0130; right, the same units take
    // the general path.
    EXPECT_EQ(foldForSearch(text) + foldForSearch(general), foldForSearch(text + general))
        << static_cast<int>(unit);
  }
  // The lower case of U+0130 is two units; the combining dot has no replacement and stays.
  EXPECT_EQ(foldForSearch(QStringLiteral("\u0130")), QStringLiteral("i\u0307"));
}

// A query kept between calls must not leak into the next one.
TEST(MatchesSearch, EachCallUsesItsOwnQuery) {
  // The order matters: each call changes the remembered query, so stale terms would give a wrong
  // answer in a later one.
  EXPECT_TRUE(matchesSearch(QStringLiteral("Genou"), QStringLiteral("genou")));
  EXPECT_FALSE(matchesSearch(QStringLiteral("Genou"), QStringLiteral("hanche")));
  EXPECT_TRUE(matchesSearch(QStringLiteral("Genou"), QString()));
  EXPECT_FALSE(matchesSearch(QStringLiteral("Genou"), QStringLiteral("genou x")));
}

}  // namespace
}  // namespace tavrel::formatting
