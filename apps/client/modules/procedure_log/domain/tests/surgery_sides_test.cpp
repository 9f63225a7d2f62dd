// The surgery-type list rules, each case written as a short list notation:
// "A<" is type A on the left, "A>" on the right, "A" without a side.
#include "client/modules/procedure_log/domain/surgery_sides.h"

#include <gtest/gtest.h>

namespace tavrel::client::procedure_log {
namespace {

using bridge::LimbSide;
using bridge::SurgeryInput;

// Builds a list from the notation. Empty parts are skipped, so extra spaces add no entry, and an
// item without a mark keeps its side unset.
SurgeryList parse(const QString& notation) {
  SurgeryList out;
  for (const QString& item : notation.split(u' ', Qt::SkipEmptyParts)) {
    std::optional<LimbSide> side;
    QString id = item;
    if (id.endsWith(u'<')) side = LimbSide::left;
    if (id.endsWith(u'>')) side = LimbSide::right;
    // The mark is cut off only when one was found, so the id compared by the rules is the bare
    // type.
    if (side) id.chop(1);
    out.emplace_back(id, side);
  }
  return out;
}

// The inverse of parse, so expectations compare as short strings and a failure prints a readable
// list.
QString show(const SurgeryList& list) {
  QStringList items;
  for (const SurgeryInput& s : list) {
    QString item = s.surgeryTypeId();
    if (s.side()) item += *s.side() == LimbSide::left ? u'<' : u'>';
    items.append(item);
  }
  return items.join(u' ');
}

// Covers the cap, the choice of sides and the order of entries. In "A B A C B" the pairs
// interleave: A settles positions 0 and 2, B settles 1 and 4, and the single C keeps no side,
// which checks that a twin need not be adjacent.
TEST(SurgerySidesTest, Normalization) {
  const struct {
    const char* input;
    bool sides;
    const char* expected;
  } cases[] = {
      {"A< A> B>", false, "A B"},
      {"A A", true, "A< A>"},
      {"A> A", true, "A> A<"},
      {"A A<", true, "A> A<"},
      {"A< A<", true, "A< A>"},
      {"A> A<", true, "A> A<"},
      {"A A A", true, "A< A>"},
      {"A>", true, "A>"},
      {"A B A C B", true, "A< B< A> C B>"},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    // The input and the laterality are added to the message because all cases share this one
    // assertion.
    EXPECT_EQ(show(normalizedSurgeries(parse(QString::fromUtf8(c.input)), c.sides)),
              QString::fromUtf8(c.expected))
        << c.input << (c.sides ? " with sides" : " without sides");
  }
}

// Covers pairs, single entries and a position past the end. In "B A> A<", setting position 2 to
// right must turn the twin at position 1 to left, so the twin is also found when it comes before
// the edited entry.
TEST(SurgerySidesTest, SettingASide) {
  const struct {
    const char* input;
    qsizetype position;
    std::optional<LimbSide> side;
    const char* expected;
  } cases[] = {
      {"A< A>", 1, std::nullopt, "A< A>"},    // a pair never loses its sides
      {"A> A<", 0, LimbSide::left, "A< A>"},  // the twin takes the opposite side
      {"B A> A<", 2, LimbSide::right, "B A< A>"},
      {"A>", 0, std::nullopt, "A"},  // a single entry may lose its side
      {"A B", 1, LimbSide::left, "A B<"},
      {"A", 3, LimbSide::left, "A"},  // outside the list
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(withSurgerySide(parse(QString::fromUtf8(c.input)), c.position, c.side)),
              QString::fromUtf8(c.expected))
        << c.input << " at " << c.position;
  }
}

TEST(SurgerySidesTest, ChoosingTypesReusesEntriesInOrder) {
  const SurgeryList current = parse(QStringLiteral("A> A< B"));
  // B sits between the two mentions of A, so the result must follow the chosen order and not the
  // current one.
  const QStringList chosen{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")};
  // The first A takes the current "A>" and the second takes "A<", so both sides survive the
  // reordering.
  EXPECT_EQ(show(surgeriesFor(current, chosen, true)), QStringLiteral("A> B A<"));
  // Without sides the cap is one per type: the second A is dropped and the first loses its side.
  EXPECT_EQ(show(surgeriesFor(current, chosen, false)), QStringLiteral("A B"));
  // No current entry has type C, so both start without a side and normalising gives left, then
  // right.
  EXPECT_EQ(show(surgeriesFor(current, {QStringLiteral("C"), QStringLiteral("C")}, true)),
            QStringLiteral("C< C>"));
  EXPECT_EQ(distinctIds(parse(QStringLiteral("B A B C"))),
            (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
}

}  // namespace
}  // namespace tavrel::client::procedure_log
