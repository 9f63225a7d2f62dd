// The editor's pure rules: field access and the three-way merge over the
// 29 fields, and the billed-act and payment rules.
#include <gtest/gtest.h>

#include <QDate>

#include "client/modules/procedure_log/presentation/editor/billed_acts.h"
#include "client/modules/procedure_log/presentation/editor/procedure_input_fields.h"

namespace tavrel::client::procedure_editor {
namespace {

using namespace bridge;

// The starting point of the field tests. Each row's value must differ from what stands here, or
// the check that the set input is no longer the same as a blank one fails: hence ame against
// standard for the beneficiary, and true for the booleans. Each call makes its lists anew, so two
// blank inputs share none.
ProcedureInput blankInput() {
  return ProcedureInput(CalendarDate(2026, 3, 14), QString(), QString(), std::nullopt, std::nullopt,
                        makeList<QString>({}), makeList<QString>({}), std::nullopt,
                        makeList<SurgeryInput>({}), std::nullopt, std::nullopt, QString(),
                        makeList<BilledActInput>({}), std::nullopt, Beneficiary::standard, false,
                        std::nullopt, false, makeList<QString>({}), makeList<PaymentInput>({}),
                        false, false, std::nullopt, std::nullopt, QString(), std::nullopt,
                        QString(), std::nullopt, makeList<QString>({}));
}

// A refused value is reported with the field's number and gives the input back unchanged, so that
// nested calls go on without reading an empty optional.
ProcedureInput with(const ProcedureInput& input, ProcedureField field, const QVariant& value) {
  auto next = withValue(input, field, value);
  EXPECT_TRUE(next.has_value()) << "field " << static_cast<int>(field);
  return next ? *next : input;
}

// Two acts may carry the same id and differ only in their modifiers, which the list comparison
// below relies on.
BilledActInput act(const QString& id, QString modifiers = {}) {
  return BilledActInput(id, std::nullopt, std::nullopt, std::move(modifiers), std::nullopt,
                        std::nullopt);
}

// Each row is set on a blank input, read back, then cleared in both ways QML can express it. A
// required field shows its rule by an expected cleared value equal to the one just set.
TEST(ProcedureInputFields, EveryFieldRoundTripsAndClearsByItsRule) {
  // One value per field, as the panel hands it over; then "no value".
  struct Row {
    ProcedureField field;
    QVariant value;
    QVariant cleared;  // what valueOf gives after an update with no value
  };
  // Required fields keep the value they had.
  const std::vector<Row> rows = {
      {ProcedureField::surgeryDate, QDate(2025, 1, 2), QDate(2025, 1, 2)},
      {ProcedureField::lastName, QStringLiteral("Durand"), QString()},
      {ProcedureField::birthDate, QDate(1970, 5, 6), QVariant()},
      {ProcedureField::sex, static_cast<int>(Sex::female), QVariant()},
      {ProcedureField::tags, QStringList{"t1", "t2"}, QStringList()},
      {ProcedureField::laterality, static_cast<int>(Laterality::left), QVariant()},
      {ProcedureField::laboratory, QStringLiteral("lab"), QVariant()},
      {ProcedureField::duration, 95, QVariant()},
      {ProcedureField::overFee, qint64(12'500), QVariant()},
      {ProcedureField::beneficiary, static_cast<int>(Beneficiary::ame),
       static_cast<int>(Beneficiary::ame)},
      {ProcedureField::emergency, true, true},
      {ProcedureField::settled, true, true},
      {ProcedureField::adverseEventSeverity, static_cast<int>(AdverseEventSeverity::critical),
       QVariant()},
      {ProcedureField::satisfaction, static_cast<int>(Satisfaction::verySatisfied), QVariant()},
      {ProcedureField::dismissedAttention, QStringList{"k"}, QStringList()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.field));
    const ProcedureInput set = with(blankInput(), row.field, row.value);
    EXPECT_EQ(valueOf(set, row.field), row.value);
    EXPECT_FALSE(sameAs(set, blankInput()));
    // Clearing starts from the set input, not from a blank one: emergency goes from false to true
    // and must stay true, which a blank input could not show.
    const ProcedureInput cleared = with(set, row.field, QVariant());
    EXPECT_EQ(valueOf(cleared, row.field), row.cleared);
    // Nothing else moved.
    for (int other = 0; other < kProcedureFieldCount; ++other) {
      // The row's own field is left out because a required one still holds the set value here and
      // so differs from the blank input.
      if (other == static_cast<int>(row.field)) continue;
      EXPECT_TRUE(sameField(cleared, blankInput(), static_cast<ProcedureField>(other)));
    }
    // QML hands "no value" as null as well as undefined.
    EXPECT_EQ(valueOf(with(set, row.field, QVariant::fromValue(nullptr)), row.field), row.cleared);
  }
}

// A refusal is an empty optional. The cases are an enumeration index out of range, a number for a
// text, minutes below zero or with a fraction, a date that has the right form but is not in the
// calendar, and lists whose elements have the wrong type.
TEST(ProcedureInputFields, RefusesValuesTheFieldDoesNotTake) {
  const ProcedureInput blank = blankInput();
  EXPECT_FALSE(withValue(blank, ProcedureField::sex, 7));
  EXPECT_FALSE(withValue(blank, ProcedureField::lastName, 3));
  EXPECT_FALSE(withValue(blank, ProcedureField::duration, -1));
  EXPECT_FALSE(withValue(blank, ProcedureField::duration, 1.5));
  EXPECT_FALSE(withValue(blank, ProcedureField::surgeryDate, QStringLiteral("2025-02-30")));
  EXPECT_FALSE(withValue(blank, ProcedureField::tags, QVariantList{1, 2}));
  // A list of texts is a good value for tags, but a record list takes only its own List<T>, so an
  // id alone does not become an act.
  EXPECT_FALSE(withValue(blank, ProcedureField::acts, QStringList{"a"}));
  // The fields are numbered 0 to 28, so 29 is the first number past them.
  EXPECT_FALSE(withValue(blank, static_cast<ProcedureField>(29), QString()));
}

// The inputs a and b hold equal acts in two separately made lists, and c differs from them only in
// one act's modifier, F against U, so a comparison of lengths or ids alone would not pass.
TEST(ProcedureInputFields, ListsCompareByTheirElementsNotTheirIdentity) {
  const ProcedureInput a = with(blankInput(), ProcedureField::acts,
                                QVariant::fromValue(makeList<BilledActInput>({act("x", "F")})));
  const ProcedureInput b = with(blankInput(), ProcedureField::acts,
                                QVariant::fromValue(makeList<BilledActInput>({act("x", "F")})));
  // Guards the premise of the test: were the two inputs equal here, the next check would say
  // nothing about comparing by elements.
  EXPECT_NE(a, b);  // the generated equality compares the shared lists
  EXPECT_TRUE(sameAs(a, b));
  const ProcedureInput c = with(blankInput(), ProcedureField::acts,
                                QVariant::fromValue(makeList<BilledActInput>({act("x", "U")})));
  EXPECT_FALSE(sameAs(a, c));
  // A null list is an empty one.
  const ProcedureInput nullTags =
      with(blankInput(), ProcedureField::tags, QVariant::fromValue(List<QString>()));
  EXPECT_TRUE(sameAs(nullTags, blankInput()));
}

// Covers a field changed only there, one changed on both sides, one cleared there and a list
// changed on both sides.
TEST(ProcedureInputFields, MergeTakesUntouchedFieldsAndKeepsEditedOnesWhole) {
  const ProcedureInput base =
      with(with(with(blankInput(), ProcedureField::lastName, QStringLiteral("Martin")),
                ProcedureField::laboratory, QStringLiteral("lab-1")),
           ProcedureField::acts, QVariant::fromValue(makeList<BilledActInput>({act("a1")})));
  // Here: first name and acts edited.
  const ProcedureInput local =
      with(with(base, ProcedureField::firstName, QStringLiteral("Léa")), ProcedureField::acts,
           QVariant::fromValue(makeList<BilledActInput>({act("a1"), act("a2")})));
  // There: last name and first name changed, laboratory cleared, acts changed.
  const ProcedureInput remote =
      with(with(with(with(base, ProcedureField::lastName, QStringLiteral("MARTIN-DUPONT")),
                     ProcedureField::firstName, QStringLiteral("Lea")),
                ProcedureField::laboratory, QVariant()),
           ProcedureField::acts, QVariant::fromValue(makeList<BilledActInput>({act("a3")})));
  // The last name was left alone here, so the remote one is taken. The first name was edited on
  // both sides, so the local one wins. The laboratory was cleared there, and a clearing counts as
  // a change like another. The acts stay a1 and a2, without a3, since lists are not merged by
  // element.
  const ProcedureInput merged = mergeRemote(local, base, remote);
  EXPECT_EQ(merged.lastName(), "MARTIN-DUPONT");
  EXPECT_EQ(merged.firstName(), QStringLiteral("Léa"));
  EXPECT_FALSE(merged.laboratory().has_value());
  ASSERT_EQ(merged.acts()->size(), 2u);
  EXPECT_EQ(merged.acts()->at(1).actId(), "a2");
  // Nothing changed locally: the remote version whole.
  EXPECT_TRUE(sameAs(mergeRemote(base, base, remote), remote));
}

// ---- billed acts

struct Catalog {
  std::map<QString, CatalogItem> items;
  // Adding an id again replaces its item. For a surgery type, `acts` holds the ids of the acts
  // linked to it, which need not exist in the catalog.
  void add(const QString& id, CatalogKind kind, std::vector<QString> acts = {},
           bool archived = false, std::optional<QString> code = std::nullopt) {
    items.insert_or_assign(
        id, CatalogItem(id, kind, id, std::move(code), makeList(std::move(acts)), std::nullopt, id,
                        archived, 0, std::nullopt, std::nullopt, std::nullopt));
  }
  // The returned function reads this catalog through `this`, so the catalog must outlive it. It
  // sees items added after it was made, and an unknown id gives none.
  CatalogLookup lookup() const {
    return [this](const QString& id) -> std::optional<CatalogItem> {
      const auto it = items.find(id);
      if (it == items.end()) return std::nullopt;
      return it->second;
    };
  }
};

TEST(BilledActs, LinkedActsOfAddedSurgeryTypes) {
  Catalog catalog;
  catalog.add("a", CatalogKind::codification);
  catalog.add("b", CatalogKind::codification);
  catalog.add("old", CatalogKind::codification, {}, /*archived=*/true);
  // Of the four links only a and b can be brought in: old is archived and ghost has no item.
  catalog.add("knee", CatalogKind::surgeryType, {"a", "old", "b", "ghost"});
  // Links one act two times, to reach the cap of two from a single surgery.
  catalog.add("twice", CatalogKind::surgeryType, {"a", "a"});
  const SurgeryInput knee("knee", std::nullopt);
  const SurgeryInput left("knee", LimbSide::left);
  const SurgeryInput right("knee", LimbSide::right);
  const SurgeryInput twice("twice", std::nullopt);
  struct Row {
    const char* name;
    std::vector<SurgeryInput> before, after;
    std::vector<BilledActInput> acts;
    QStringList expected;
  };
  // Each side of a pair counts as a surgery of its own, so left and right together bring a and b
  // two times. With left already there, adding right brings one more of each although both acts
  // are present. A single knee brings only what is missing, so with a present only b comes. For
  // the double link, one a is present and the cap leaves room for one more.
  const std::vector<Row> rows = {
      {"added once: each live linked act once", {}, {knee}, {}, {"a", "b"}},
      {"already present: not repeated", {}, {knee}, {act("a")}, {"b"}},
      {"bilateral pair at once: twice", {}, {left, right}, {}, {"a", "b", "a", "b"}},
      {"second side added later: once more",
       {left},
       {left, right},
       {act("a"), act("b")},
       {"a", "b"}},
      {"present twice: nothing", {}, {knee}, {act("a"), act("a"), act("b")}, {}},
      {"linked twice in one type: capped at two", {}, {twice}, {act("a")}, {"a"}},
      {"removal brings nothing", {knee}, {}, {}, {}},
      {"unknown type brings nothing", {}, {SurgeryInput("nope", std::nullopt)}, {}, {}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(linkedActAdditions(row.before, row.after, row.acts, catalog.lookup()), row.expected)
        << row.name;
  }
}

// The cap counts per act id: a third a is refused with an empty optional, while b still goes into
// the same full-looking list.
TEST(BilledActs, AnActAtMostTwice) {
  const auto once = withActAdded({}, "a");
  ASSERT_TRUE(once);
  const auto twice = withActAdded(*once, "a");
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->size(), 2u);
  EXPECT_FALSE(withActAdded(*twice, "a"));
  EXPECT_TRUE(withActAdded(*twice, "b"));
}

// Only the act, the association code and the suggestions vary between the tests' lines; the rest
// is fixed filler.
QuoteLine line(const QString& actId, std::optional<AssociationCode> code,
               std::vector<ActSuggestion> suggestions = {}) {
  return QuoteLine(actId, std::nullopt, true, std::nullopt, std::nullopt, code, false, std::nullopt,
                   std::nullopt, 1000, 0, true, makeList<NumberedChoice>({}),
                   makeList<NumberedChoice>({}), makeList<ModifierChoice>({}),
                   makeList<BillingIssue>({}), makeList(std::move(suggestions)));
}

ProcedureQuote quoteOf(std::vector<QuoteLine> lines) {
  const PaymentSummary summary(std::nullopt, 0, std::nullopt, 0, std::nullopt, 0, false,
                               PaymentStatus::unpaid, makeList<PaymentSuggestion>({}));
  return ProcedureQuote(std::nullopt, makeList(std::move(lines)), 1234, makeList<BillingIssue>({}),
                        summary, makeList<ComplianceFinding>({}), makeList<CompanionAct>({}));
}

// A quote's line belongs to an act only when both the position and the act id agree, which matters
// when the acts have changed since the quote was made.
TEST(BilledActs, LinesBillingOrderAndSuggestions) {
  const std::vector<BilledActInput> acts = {act("a"), act("b"), act("c"), act("d")};
  // Three lines stand against four acts: positions 0 and 1 match, position 2 prices another act,
  // and position 3 has no line.
  const auto quote = std::make_optional(quoteOf({
      line("a", AssociationCode::half),
      line("b", std::nullopt,
           {ActSuggestion("YYYY001", "x"), ActSuggestion("CODE-C", "c"),
            ActSuggestion("ZZZZ002", "z")}),
      line("other", AssociationCode::principal),  // prices another act: no line for "c"
  }));
  EXPECT_TRUE(lineAt(quote, acts, 0));
  EXPECT_FALSE(lineAt(quote, acts, 2));
  EXPECT_FALSE(lineAt(quote, acts, 3));  // past the lines
  EXPECT_FALSE(lineAt(std::nullopt, acts, 0));

  std::vector<qsizetype> order;
  for (const auto& [position, _] : actsInBillingOrder(quote, acts)) order.push_back(position);
  // Act a has a code and comes first, and the others follow in entry order. The principal code at
  // position 2 belongs to another act, so it must not move c to the front.
  EXPECT_EQ(order, (std::vector<qsizetype>{0, 1, 2, 3}));
  const auto principal = std::make_optional(
      quoteOf({line("a", AssociationCode::half), line("b", std::nullopt),
               line("c", AssociationCode::principal), line("d", AssociationCode::half)}));
  order.clear();
  for (const auto& [position, _] : actsInBillingOrder(principal, acts)) order.push_back(position);
  // The principal act c leads, then a and d with the half code in entry order, then b, which has
  // no code.
  EXPECT_EQ(order, (std::vector<qsizetype>{2, 0, 3, 1}));
  order.clear();
  for (const auto& [position, _] : actsInBillingOrder(std::nullopt, acts))
    order.push_back(position);
  EXPECT_EQ(order, (std::vector<qsizetype>{0, 1, 2, 3}));

  Catalog catalog;
  catalog.add("c", CatalogKind::codification, {}, false, QStringLiteral("CODE-C"));
  // Line b suggests three codes. CODE-C is dropped because act c, already in the list, has that
  // code in the catalog, and ZZZZ002 because it was dismissed. The ids a, b and d are unknown to
  // this catalog and must not upset the lookup.
  const auto kept = suggestionsFor(lineAt(quote, acts, 1), acts, {"ZZZZ002"}, catalog.lookup());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].code(), "YYYY001");
  EXPECT_TRUE(suggestionsFor(std::nullopt, acts, {}, catalog.lookup()).empty());
}

// The flag says whether the code should be in the set, so adding one already there leaves a single
// copy. The result is sorted even when the given list is not.
TEST(BilledActs, DismissedCodesAsASortedSet) {
  EXPECT_EQ(toggledCode({"b", "a"}, "c", true), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(toggledCode({"b", "a"}, "a", true), (QStringList{"a", "b"}));
  EXPECT_EQ(toggledCode({"b", "a"}, "b", false), (QStringList{"a"}));
}

TEST(BilledActs, PaymentsByDateThenId) {
  const auto pay = [](const char* id, quint32 month, quint32 day) {
    return PaymentInput(id, CalendarDate(2026, month, day), QString(), 100, std::nullopt);
  };
  // The date decides first, with months compared as numbers: 31 January, 1 February, then
  // December, although p0 has the lowest id. On the shared 1 February the id decides, so p1 comes
  // before p3.
  const auto sorted =
      paymentsByDate({pay("p3", 2, 1), pay("p2", 1, 31), pay("p1", 2, 1), pay("p0", 12, 1)});
  QStringList ids;
  for (const auto& p : sorted) ids.append(p.id());
  EXPECT_EQ(ids, (QStringList{"p2", "p1", "p3", "p0"}));
}

}  // namespace
}  // namespace tavrel::client::procedure_editor
