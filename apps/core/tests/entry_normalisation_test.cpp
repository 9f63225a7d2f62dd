/*
 * Puts entry content through the steps it takes before storage and compares the results with
 * written-out expectations. Normalisation repairs or drops what it can and leaves ranges alone,
 * while validation answers with a single error, so the order of its checks matters. A seeded
 * generator feeds normalisation with contents full of repeats to show that a second pass changes
 * nothing. The last tests cover the copy between an entry and a template, and the counting of ids.
 * Tests that need a complete entry start from the shared full_content(), which must stay both in
 * normal form and valid for storage.
 */
#include "modules/procedure_log/domain/entry_normalisation.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "entry_fixture.h"
#include "modules/procedure_log/domain/entry_templates.h"
#include "modules/procedure_log/domain/id_counts.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::full_content;
using testing::id;
using testing::payment;
using testing::ymd;
using Side = std::optional<LimbSide>;
constexpr Side kNone = std::nullopt;
constexpr Side kLeft = LimbSide::left;
constexpr Side kRight = LimbSide::right;

// The same two ids serve as surgery types, billed items, tags and pathologies, so an id's meaning
// comes from the list it is put in.
const crypto::Uuid kS = id(1);
const crypto::Uuid kT = id(2);

// The first occurrence fixes an id's place: 1, 2, 1, 3, 2 becomes 1, 2, 3, not a sorted list. An
// empty list is valid input and stays empty.
TEST(EntryNormalisation, KeepFirstIdsAndUniqueIds) {
  std::vector<crypto::Uuid> ids = {id(1), id(2), id(1), id(3), id(2)};
  keep_first_ids(ids);
  EXPECT_EQ(ids, (std::vector<crypto::Uuid>{id(1), id(2), id(3)}));
  std::vector<crypto::Uuid> empty;
  keep_first_ids(empty);
  EXPECT_TRUE(empty.empty());
  // kS stands here once per side. unique_ids looks at the id without the side, so the two rows
  // give one id.
  const std::vector<EntrySurgery> surgeries = {{kS, kLeft}, {kS, kRight}, {kT, kNone}};
  EXPECT_EQ(unique_ids(surgeries), (std::vector<crypto::Uuid>{kS, kT}));
}

// In a pair of the same type, the first surgery keeps its side if it has one. Without one it takes
// the opposite of the second's side, or left when neither has any. The second then takes the
// opposite of the first, even over its own side: right, right becomes right, left.
TEST(EntryNormalisation, BilateralPairsTakeOppositeSides) {
  struct Case {
    const char* name;
    std::vector<EntrySurgery> given;
    std::vector<EntrySurgery> expected;
  };
  // The nine combinations of no side, left and right come first. In the interleaved case kT occurs
  // as none, left, right: the first becomes right because its twin is left, and the third is
  // dropped. The survivors keep their places in the list, so pairs need not be adjacent.
  const std::vector<Case> cases = {
      {"none, none", {{kS, kNone}, {kS, kNone}}, {{kS, kLeft}, {kS, kRight}}},
      {"none, left", {{kS, kNone}, {kS, kLeft}}, {{kS, kRight}, {kS, kLeft}}},
      {"none, right", {{kS, kNone}, {kS, kRight}}, {{kS, kLeft}, {kS, kRight}}},
      {"left, none", {{kS, kLeft}, {kS, kNone}}, {{kS, kLeft}, {kS, kRight}}},
      {"left, left", {{kS, kLeft}, {kS, kLeft}}, {{kS, kLeft}, {kS, kRight}}},
      {"left, right", {{kS, kLeft}, {kS, kRight}}, {{kS, kLeft}, {kS, kRight}}},
      {"right, none", {{kS, kRight}, {kS, kNone}}, {{kS, kRight}, {kS, kLeft}}},
      {"right, left", {{kS, kRight}, {kS, kLeft}}, {{kS, kRight}, {kS, kLeft}}},
      {"right, right", {{kS, kRight}, {kS, kRight}}, {{kS, kRight}, {kS, kLeft}}},
      {"a third occurrence is dropped",
       {{kS, kNone}, {kS, kNone}, {kS, kNone}},
       {{kS, kLeft}, {kS, kRight}}},
      {"a single surgery keeps its side", {{kS, kRight}, {kT, kNone}}, {{kS, kRight}, {kT, kNone}}},
      {"interleaved types pair within their type",
       {{kS, kNone}, {kT, kNone}, {kS, kNone}, {kT, kLeft}, {kT, kRight}},
       {{kS, kLeft}, {kT, kRight}, {kS, kRight}, {kT, kLeft}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(normalize_surgery_sides(c.given, Laterality::bilateral), c.expected);
  }
}

// Without a bilateral procedure the side carries no information, so it is cleared and a type is
// kept once. The left and right rows of kS therefore merge into one row without side. A missing
// laterality behaves like left or right.
TEST(EntryNormalisation, OtherLateralitiesKeepOneSurgeryOfEachTypeWithoutSide) {
  for (const std::optional<Laterality> laterality :
       {std::optional<Laterality>(Laterality::left), std::optional<Laterality>(Laterality::right),
        std::optional<Laterality>()}) {
    EXPECT_EQ(normalize_surgery_sides({{kS, kLeft}, {kS, kRight}, {kT, kNone}}, laterality),
              (std::vector<EntrySurgery>{{kS, kNone}, {kT, kNone}}));
  }
}

TEST(EntryNormalisation, BilledActsKeepTwoPerItemAndSortedModifiers) {
  // The second field (1, 2, 3) tells the three kS acts apart, so the checks show that the first
  // two are kept and the third goes. The limit is counted per item over the whole list: b stands
  // between a1 and a2 and does not restart it.
  const EntryAct a1{kS, 1, std::nullopt, {'J', 'A', 'J'}, std::nullopt, kNone};
  const EntryAct b{kT, std::nullopt, std::nullopt, {}, std::nullopt, kNone};
  const EntryAct a2{kS, 2, std::nullopt, {}, std::nullopt, kNone};
  const EntryAct a3{kS, 3, std::nullopt, {}, std::nullopt, kNone};
  const std::vector<EntryAct> kept = normalize_billed_acts({a1, b, a2, a3});
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].modifiers, (ModifierList{'A', 'J'}));
  EXPECT_EQ(kept[1], b);
  EXPECT_EQ(kept[2], a2);
}

TEST(EntryNormalisation, NormalisesTextsPaymentsAndDismissedKeys) {
  EntryContent c;
  // In names, tabs and line breaks become single spaces and the ends are trimmed.
  c.last_name = "  de\tla\nFont  ";
  // The no-break space and the ideographic space count as white space, so a name made of them
  // alone ends up empty.
  c.first_name = "\u00a0\u3000";
  // Notes lose white space at the end only. The leading spaces and the inner line break belong to
  // the user's layout and must survive.
  c.notes = "  two spaces\nkept inside  \n";
  c.follow_up_notes = "ok \u00a0";
  c.adverse_event_description = "\u200b";  // a zero-width space is no white space
  c.tags = {kT, kS, kT};
  c.pathologies = {kS, kS};
  // The first code is trimmed and upper-cased to ABCD123, which makes it a repeat of the second.
  // Removing repeats before that clean-up would leave both. AB12 is dropped altogether.
  c.dismissed_suggestions = {" abcd123", "ABCD123", "AB12"};
  // Payments come out by date: 7 from April leads, then 3 and 9, both of 1 May. Since 9 was given
  // before 3, payments on the same day do not simply keep the order they came in.
  c.payments = {payment(1, std::nullopt, 9, ymd(2024, 5, 1), "  late  "),
                payment(1, std::nullopt, 7, ymd(2024, 4, 1)),
                payment(1, std::nullopt, 3, ymd(2024, 5, 1), "\t")};
  // Seven keys go in and three come out. The payment, acts-missing and over-fee-missing keys are
  // not kept, the repeated coding key is kept once, and the rest take a fixed order: the rule key
  // was given second but ends last.
  c.dismissed_attention = {
      AttentionKey::payment(),         AttentionKey::for_rule(ComplianceRule::writtenEstimate),
      AttentionKey::coding(),          AttentionKey::follow_up(),
      AttentionKey::coding(),          AttentionKey::acts_missing(),
      AttentionKey::over_fee_missing()};
  c.over_fee = -3;  // untouched: range checks are the input reading's
  const EntryContent n = normalize_procedure_input(c);
  EXPECT_EQ(n.last_name, "de la Font");
  EXPECT_EQ(n.first_name, "");
  EXPECT_EQ(n.notes, "  two spaces\nkept inside");
  EXPECT_EQ(n.follow_up_notes, "ok");
  EXPECT_EQ(n.adverse_event_description, "\u200b");
  EXPECT_EQ(n.tags, (std::vector<crypto::Uuid>{kT, kS}));
  EXPECT_EQ(n.pathologies, (std::vector<crypto::Uuid>{kS}));
  EXPECT_EQ(n.dismissed_suggestions, (std::vector<std::string>{"ABCD123"}));
  ASSERT_EQ(n.payments.size(), 3u);
  EXPECT_EQ(n.payments[0].id, id(7, 0x70));
  EXPECT_EQ(n.payments[1].id, id(3, 0x70));
  EXPECT_EQ(n.payments[1].reference, "");
  EXPECT_EQ(n.payments[2].reference, "late");
  EXPECT_EQ(n.dismissed_attention,
            (std::vector<AttentionKey>{AttentionKey::coding(), AttentionKey::follow_up(),
                                       AttentionKey::for_rule(ComplianceRule::writtenEstimate)}));
  EXPECT_EQ(n.over_fee, -3);
}

// Random contents drawn from small pools, so that repeats, pairs, spaces and
// ties are frequent.
EntryContent random_content(std::mt19937& random) {
  // Gives 0 to n - 1, so n must be positive. The engine's raw numbers are fixed by the C++
  // standard, unlike those of the standard distributions, and the slight bias of the remainder
  // does not matter here.
  const auto pick = [&random](int n) { return static_cast<int>(random() % n); };
  const std::vector<std::string> texts = {"", " a ", "b\u00a0\u00a0c", "\td\n", "\u3000", "e  "};
  const std::vector<Side> sides = {kNone, kLeft, kRight};
  EntryContent c;
  c.last_name = texts[pick(6)];
  c.first_name = texts[pick(6)];
  c.notes = texts[pick(6)];
  c.follow_up_notes = texts[pick(6)];
  c.adverse_event_description = texts[pick(6)];
  const int lateralities = pick(4);
  // A draw of 3 leaves the laterality as EntryContent sets it by default, so about a quarter of
  // the contents skip the assignment.
  if (lateralities < 3) c.laterality = static_cast<Laterality>(lateralities);
  // The count is drawn once, when the loop starts, and runs from 0 to 5. With three possible ids,
  // a list of four or more must contain a repeat.
  for (int i = pick(6); i > 0; --i) c.tags.push_back(id(pick(3)));
  for (int i = pick(6); i > 0; --i) c.pathologies.push_back(id(pick(3)));
  for (int i = pick(7); i > 0; --i) c.surgery_types.push_back({id(pick(3)), sides[pick(3)]});
  for (int i = pick(7); i > 0; --i) {
    EntryAct act{id(pick(3)), std::nullopt, std::nullopt, {}, std::nullopt, sides[pick(3)]};
    for (int m = pick(5); m > 0; --m) act.modifiers.push_back("AJKZ"[pick(4)]);
    c.acts.push_back(act);
  }
  // An empty or blank prefix leaves a seven-character code such as abcd123 once trimmed, while a
  // prefix with letters makes the text longer than a code.
  for (int i = pick(5); i > 0; --i)
    c.dismissed_suggestions.push_back(texts[pick(6)] + "abcd12" + "3456"[pick(4)]);
  // Four ids and two dates make equal dates and even equal ids likely. validate_payments refuses
  // repeated ids, but normalisation must still reach a stable order for them.
  for (int i = pick(5); i > 0; --i) {
    c.payments.push_back(payment(1 + pick(3), std::nullopt, static_cast<std::uint8_t>(pick(4)),
                                 ymd(2024, 1 + pick(2), 1), texts[pick(6)]));
  }
  const std::vector<AttentionKey> keys = {AttentionKey::coding(), AttentionKey::follow_up(),
                                          AttentionKey::payment(),
                                          AttentionKey::for_rule(ComplianceRule::writtenEstimate),
                                          AttentionKey::for_rule(ComplianceRule::overFeeOnC2S)};
  for (int i = pick(6); i > 0; --i) c.dismissed_attention.push_back(keys[pick(5)]);
  return c;
}

// Content may be normalised again after it was stored, edited or copied, so a second pass must
// find nothing left to change.
TEST(EntryNormalisation, NormalisingTwiceEqualsNormalisingOnce) {
  std::mt19937 random(20240315);
  for (int i = 0; i < 400; ++i) {
    const EntryContent once = normalize_procedure_input(random_content(random));
    ASSERT_EQ(normalize_procedure_input(once), once) << "content " << i;
  }
  // full_content() has to be in normal form already. A new fixture value that normalisation would
  // alter fails here.
  const EntryContent full = full_content();
  EXPECT_EQ(normalize_procedure_input(full), full);
}

// Each payment gets its own id, so the list of 51 fails on its length and not on a repeated id.
// The ids are one byte wide and would start to repeat beyond 256 payments.
std::vector<EntryPayment> payments(std::size_t count) {
  std::vector<EntryPayment> list;
  for (std::size_t i = 0; i < count; ++i) {
    list.push_back(payment(100, std::nullopt, static_cast<std::uint8_t>(i)));
  }
  return list;
}

TEST(ValidatePayments, CountDateAmountReferenceAndIds) {
  using V = ValidationError;
  const std::string eighty(80, 'e');
  std::string eighty_accented;
  // Eighty of these letters take 160 bytes in UTF-8. That they pass, and 81 do not, shows that the
  // limit counts characters and not bytes.
  for (int i = 0; i < 80; ++i) eighty_accented += "\u00e9";
  struct Case {
    const char* name;
    std::vector<EntryPayment> given;
    std::optional<V> error;
  };
  // The boundary cases come in pairs around a limit: 50 and 51 payments, amounts 1 and 0, and the
  // days on either side of 1900 and 2100. The last three fix the order: payments are checked one
  // after the other, so a bad date in the second payment wins over a repeated id in the third.
  const std::vector<Case> cases = {
      {"none", {}, std::nullopt},
      {"50 payments", payments(50), std::nullopt},
      {"51 payments", payments(51), V::kPayment},
      {"31 Dec 2100", {payment(1, std::nullopt, 1, ymd(2100, 12, 31))}, std::nullopt},
      {"1 Jan 2101", {payment(1, std::nullopt, 1, ymd(2101, 1, 1))}, V::kDate},
      {"1 Jan 1900", {payment(1, std::nullopt, 1, ymd(1900, 1, 1))}, std::nullopt},
      {"31 Dec 1899", {payment(1, std::nullopt, 1, ymd(1899, 12, 31))}, V::kDate},
      {"amount 1", {payment(1)}, std::nullopt},
      {"amount 0", {payment(0)}, V::kPayment},
      {"80 characters", {payment(1, std::nullopt, 1, ymd(2024, 1, 1), eighty)}, std::nullopt},
      {"80 two-byte characters",
       {payment(1, std::nullopt, 1, ymd(2024, 1, 1), eighty_accented)},
       std::nullopt},
      {"81 two-byte characters",
       {payment(1, std::nullopt, 1, ymd(2024, 1, 1), eighty_accented + "\u00e9")},
       V::kPayment},
      {"a repeated id", {payment(1, std::nullopt, 4), payment(2, std::nullopt, 4)}, V::kPayment},
      {"a repeat of an earlier id, after a bad date",
       {payment(1, std::nullopt, 4), payment(1, std::nullopt, 5, ymd(2101, 1, 1)),
        payment(2, std::nullopt, 4)},
       V::kDate},
      {"a repeat of an earlier id, before a bad date",
       {payment(1, std::nullopt, 4), payment(1, std::nullopt, 4),
        payment(2, std::nullopt, 5, ymd(2101, 1, 1))},
       V::kPayment},
      {"the first failing payment decides",
       {payment(1, std::nullopt, 1, ymd(2101, 1, 1)), payment(0, std::nullopt, 2)},
       V::kDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Expected<void, ValidationError> checked = validate_payments(c.given);
    EXPECT_EQ(checked.has_value(), !c.error.has_value());
    // error() may be read only when there is no value, and c.error only when it is set. A mismatch
    // between the two was already reported by the line above.
    if (!checked && c.error) {
      EXPECT_EQ(checked.error(), *c.error);
    }
  }
}

// The error depends on the kind of check and not on the order in which the fields were spoilt:
// dates first, then modifiers, then payments.
TEST(ValidateEntryForStorage, DatesThenModifiersThenPayments) {
  using V = ValidationError;
  struct Case {
    const char* name;
    std::function<void(EntryContent&)> edit;
    std::optional<V> error;
  };
  // Nine different modifiers, so the act is over the limit even if repeats were not counted. It is
  // declared before the cases because their lambdas hold a reference to it.
  const EntryAct nine{kS,           std::nullopt,
                      std::nullopt, {'1', '2', '3', '4', '5', '6', '7', '8', '9'},
                      std::nullopt, kNone};
  const std::vector<Case> cases = {
      {"the full content", [](EntryContent&) {}, std::nullopt},
      {"surgery in 1899", [](EntryContent& c) { c.surgery_date = ymd(1899, 12, 31); }, V::kDate},
      {"surgery in 2101", [](EntryContent& c) { c.surgery_date = ymd(2101, 1, 1); }, V::kDate},
      {"birth in 1899", [](EntryContent& c) { c.birth_date = ymd(1899, 1, 1); }, V::kDate},
      {"9 modifiers", [&nine](EntryContent& c) { c.acts.push_back(nine); }, V::kCoding},
      {"a bad date before 9 modifiers",
       [&nine](EntryContent& c) {
         c.acts.push_back(nine);
         c.birth_date = ymd(2101, 1, 1);
       },
       V::kDate},
      {"9 modifiers before a bad payment",
       [&nine](EntryContent& c) {
         c.acts.push_back(nine);
         c.payments[0].amount_cents = 0;
       },
       V::kCoding},
      {"a bad payment", [](EntryContent& c) { c.payments[1].amount_cents = 0; }, V::kPayment},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps one edit from reaching the next. The edits index payments 0
    // and 1, so the fixture needs at least two payments.
    EntryContent content = full_content();
    c.edit(content);
    const Expected<void, ValidationError> checked = validate_entry_for_storage(content);
    EXPECT_EQ(checked.has_value(), !c.error.has_value());
    if (!checked && c.error) {
      EXPECT_EQ(checked.error(), *c.error);
    }
  }
}

TEST(EntryTemplates, KeepOnlyTheTemplateFieldsBothWays) {
  const EntryContent full = full_content();
  const TemplateEntry kept = template_from_entry(full);
  EXPECT_EQ(kept.over_fee, full.over_fee);
  EXPECT_EQ(kept.surgery_types, full.surgery_types);
  EXPECT_EQ(kept.acts, full.acts);
  const EntryContent filled = entry_from_template(kept, ymd(2025, 1, 2));
  // Starts from an empty entry and sets only what a template carries. As the whole entry is
  // compared, a name, note or payment slipping through the template would show up here.
  EntryContent expected;
  expected.surgery_date = ymd(2025, 1, 2);
  expected.over_fee = full.over_fee;
  expected.tags = full.tags;
  expected.pathologies = full.pathologies;
  expected.surgery_types = full.surgery_types;
  expected.acts = full.acts;
  expected.laboratory = full.laboratory;
  expected.laterality = full.laterality;
  EXPECT_EQ(filled, expected);
  // Surgery type 4 twice (both sides) is listed once.
  EXPECT_EQ(template_item_ids(kept),
            (std::vector<crypto::Uuid>{id(4), id(3), id(5), id(1), id(2), id(6), id(7)}));
}

// Counts rows, not distinct ids: surgery type 4 is recorded for both sides and so counts 2,
// whereas the template's id list names it once.
TEST(IdCounts, CountEachList) {
  const EntryContent full = full_content();
  EXPECT_EQ(count_surgery_types(full.surgery_types), (IdCounts{{id(4), 2}}));
  EXPECT_EQ(count_act_items(full.acts), (IdCounts{{id(6), 1}, {id(7), 1}}));
  const std::vector<crypto::Uuid> ids = {id(1), id(1), id(2)};
  EXPECT_EQ(count_ids(ids), (IdCounts{{id(1), 2}, {id(2), 1}}));
}

}  // namespace
}  // namespace tavrel::core::procedure_log
