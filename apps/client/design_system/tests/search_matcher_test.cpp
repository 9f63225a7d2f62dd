/*
 * Drives the matcher behind a searchable select through its properties, as QML would, and reads
 * back the matches as positions in the option list. The first test covers the search text, the
 * limit and the offer to create an entry; the second covers what repeated selection removes from
 * the matches.
 */
#include "client/design_system/selection/search_matcher.h"

#include <gtest/gtest.h>

#include <QVariantMap>

namespace tavrel::design_system {
namespace {

// Row order matters: the expected matches are indexes into this list. The labels are read as UTF-8
// because some carry accents.
QVariantList options(std::initializer_list<std::pair<const char*, const char*>> rows) {
  QVariantList out;
  for (const auto& [id, label] : rows) {
    out.append(
        QVariantMap{{u"id"_qs, QString::fromUtf8(id)}, {u"label"_qs, QString::fromUtf8(label)}});
  }
  return out;
}

QList<int> ints(const QVariantList& list) {
  QList<int> out;
  for (const QVariant& v : list) out.append(v.toInt());
  return out;
}

TEST(SearchMatcher, MatchesLimitsAndCreate) {
  SearchMatcher m;
  m.setOptions(options({{"1", "Électrocoagulation"},
                        {"2", "Arthroscopie"},
                        {"3", "Genou"},
                        {"4", "a4"},
                        {"5", "a5"},
                        {"6", "a6"},
                        {"7", "a7"},
                        {"8", "a8"},
                        {"9", "a9"}}));
  // Permission to create is not enough: with an empty query nothing is offered.
  m.setProperty("canCreate", true);
  EXPECT_EQ(ints(m.matches()), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7})) << "empty query: first 8";
  EXPECT_FALSE(m.offerCreate());
  // Matching ignores case and accents, so "electro" finds "Électrocoagulation" at index 0. It is
  // only part of that label, so creating an entry is still offered.
  m.setProperty("query", u"electro"_qs);
  EXPECT_EQ(ints(m.matches()), (QList<int>{0}));
  EXPECT_TRUE(m.offerCreate()) << "not an exact label";
  m.setProperty("query", u"  GENOU "_qs);
  EXPECT_EQ(ints(m.matches()), (QList<int>{2}));
  EXPECT_FALSE(m.offerCreate()) << "exact label up to case and spaces";
  m.setProperty("query", u"électrocoagulation"_qs);
  EXPECT_FALSE(m.offerCreate()) << "exact label up to accents";
  m.setProperty("canCreate", false);
  // No label matches this query, so the refusal comes from canCreate alone.
  m.setProperty("query", u"hanche"_qs);
  EXPECT_FALSE(m.offerCreate());
}

TEST(SearchMatcher, MultipleLeavesOutIdsAtTheirMaximum) {
  SearchMatcher m;
  m.setOptions(options({{"a", "Alpha"}, {"b", "Beta"}}));
  m.setProperty("multiple", true);
  // An id may be picked twice. With "a" selected once both options remain; the second "a" reaches
  // the maximum and leaves only index 1.
  m.setProperty("maxPerId", 2);
  m.setProperty("selected", QStringList{u"a"_qs});
  EXPECT_EQ(ints(m.matches()), (QList<int>{0, 1}));
  m.setProperty("selected", QStringList{u"a"_qs, u"a"_qs});
  EXPECT_EQ(ints(m.matches()), (QList<int>{1}));
  EXPECT_FALSE(m.canAdd(u"a"_qs));
  EXPECT_EQ(m.exactLabel(u"alpha"_qs), 0) << "left-out options still count as exact labels";
  m.setProperty("multiple", false);
  EXPECT_EQ(ints(m.matches()), (QList<int>{0, 1})) << "nothing is left out of a single select";
}

}  // namespace
}  // namespace tavrel::design_system
