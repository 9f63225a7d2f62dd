/*
 * Checks the read-only queries over a nomenclature: versions in force, billing contexts and grids,
 * the chapter tree, modifiers, incompatible acts and the difference between two nomenclatures. A
 * test describes its data through chained calls on NomenclatureFixture, or by writing into its
 * rules, and then calls build; whatever the queries should see has to be set before that. Several
 * queries return pointers into the nomenclature, so the tests keep it in a local variable while
 * they look at the results. Periods include their start day and exclude their end day throughout.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ccam/queries/act_queries.h"
#include "ccam/queries/billing_profile.h"
#include "ccam/queries/chapters.h"
#include "ccam/queries/incompatibility.h"
#include "ccam/queries/nomenclature_diff.h"
#include "rules_fixture.h"

namespace ccam {
namespace {

using namespace fixture;

// Reduces chapters to their codes in the order given, so order can be compared as plain strings.
// The pointers must not be null.
std::vector<std::string> codes_of(const std::vector<const Chapter*>& chapters) {
  std::vector<std::string> out;
  for (const Chapter* c : chapters) out.push_back(c->code);
  return out;
}

// Copies each code's text into a string, so the result does not depend on the span's storage.
std::vector<std::string> texts(std::span<const ActCode> codes) {
  std::vector<std::string> out;
  for (const ActCode& c : codes) out.emplace_back(c.text());
  return out;
}

// Act AAAA001 has an open version A from 2020 and a version B that overlaps it from January to
// June 2024. Where both cover a date the later start wins, so March gives B; in July B has ended
// and A applies again.
TEST(VersionAt, InForceBoundaries) {
  VersionSpec a;
  a.start = d(2020, 1, 1);
  a.label = "A";
  VersionSpec b;
  b.start = d(2024, 1, 1);
  b.end = d(2024, 6, 1);
  b.label = "B";
  VersionSpec closed;
  closed.start = d(2021, 3, 1);
  closed.end = d(2022, 3, 1);
  closed.label = "C";
  const Nomenclature n =
      NomenclatureFixture().act("AAAA001", {a, b}).act("BBBB001", {closed}).build();

  struct Case {
    // The name only labels a failure. Pointer comparison would say little, so the versions are
    // told apart by their labels.
    const char* name;
    const char* code;
    Date date;
    const char* label;  // null: none in force
  };
  const std::vector<Case> cases = {
      {"on the start day", "BBBB001", d(2021, 3, 1), "C"},
      {"the day before the start", "BBBB001", d(2021, 2, 28), nullptr},
      {"the day before the end", "BBBB001", d(2022, 2, 28), "C"},
      {"on the end day", "BBBB001", d(2022, 3, 1), nullptr},
      {"after the last end", "BBBB001", d(2030, 1, 1), nullptr},
      {"later version in force", "AAAA001", d(2024, 3, 1), "B"},
      {"ended version does not hide an earlier one", "AAAA001", d(2024, 7, 1), "A"},
      {"open version far ahead", "AAAA001", d(2099, 1, 1), "A"},
      {"unknown code", "ZZZZ999", d(2024, 1, 1), nullptr},
  };
  for (const Case& c : cases) {
    const ActVersion* v = n.act_at(ac(c.code), c.date);
    if (c.label == nullptr) {
      EXPECT_EQ(v, nullptr) << c.name;
    } else {
      ASSERT_NE(v, nullptr) << c.name;
      EXPECT_EQ(*v->label, c.label) << c.name;
    }
  }
}

// The indexes are cast straight to the enums, so the test also fixes the numeric order of the
// enumerators. In the last sector only the first option has a context, and the last three
// specialties have none for the third option.
TEST(PractitionerContext, EveryCellOfTheTable) {
  // [specialty][sector][option]; 0: none.
  const std::uint16_t table[5][4][3] = {
      {{32, 17, 14}, {37, 22, 15}, {42, 27, 16}, {47, 0, 0}},
      {{33, 18, 52}, {38, 23, 54}, {43, 28, 53}, {48, 0, 0}},
      {{34, 19, 0}, {39, 24, 0}, {44, 29, 0}, {49, 0, 0}},
      {{35, 20, 0}, {40, 25, 0}, {45, 30, 0}, {50, 0, 0}},
      {{36, 21, 0}, {41, 26, 0}, {46, 31, 0}, {51, 0, 0}},
  };
  for (std::uint8_t s = 0; s < 5; ++s) {
    for (std::uint8_t c = 0; c < 4; ++c) {
      for (std::uint8_t o = 0; o < 3; ++o) {
        const BillingProfile profile{static_cast<Specialty>(s), static_cast<ConventionSector>(c),
                                     static_cast<PracticeOption>(o)};
        const auto context = practitioner_context(profile);
        if (table[s][c][o] == 0) {
          EXPECT_FALSE(context.has_value()) << int(s) << int(c) << int(o);
        } else {
          EXPECT_EQ(context, table[s][c][o]) << int(s) << int(c) << int(o);
        }
      }
    }
  }
  // Names the enumerators for one cell. 54 occurs once in the table, at [1][1][2], so reordering
  // an enum shows up here.
  EXPECT_EQ(practitioner_context({Specialty::kAnesthesia, ConventionSector::kOnePermanentOverfee,
                                  PracticeOption::kOptamAco}),
            54);
}

TEST(GridInForce, ReadsTheAllBeneficiariesEntryInForce) {
  NomenclatureFixture f;
  // The key is the context followed by the beneficiary, and the query reads beneficiary 1. The
  // first period ends on the day the second starts; since ends are exclusive, 31 December 2024
  // gives 3 and 1 January 2025 gives 13, with no gap or overlap.
  f.rules().grid_assignments[{32, 1}] = {
      DatedValue<std::uint16_t>{d(2020, 1, 1), d(2025, 1, 1), 3},
      DatedValue<std::uint16_t>{d(2025, 1, 1), std::nullopt, 13}};
  f.rules().grid_assignments[{33, 2}] = {always<std::uint16_t>(9)};
  const Nomenclature n = f.build();
  EXPECT_EQ(grid_in_force(n, 32, d(2024, 12, 31)), 3);
  EXPECT_EQ(grid_in_force(n, 32, d(2025, 1, 1)), 13);
  EXPECT_EQ(grid_in_force(n, 32, d(2019, 12, 31)), std::nullopt);
  EXPECT_EQ(grid_in_force(n, 33, d(2024, 1, 1)), std::nullopt) << "beneficiary 2 only";
  EXPECT_EQ(grid_in_force(n, 99, d(2024, 1, 1)), std::nullopt);
  EXPECT_EQ(grid_code_text(0), "0");
  EXPECT_EQ(grid_code_text(65535), "65535");
}

TEST(CompareChapterCodes, OrdersSegmentsAsNumbersThenBytes) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Codes are compared segment by segment between the dots. Numeric segments compare by value, so
  // "01.9" comes before "01.10", and a segment that is not a number sorts before one that is.
  // 4294967296 does not fit 32 bits and counts as no number, hence its place before 4294967295.
  // "01.02" and "1.2" are equal in value, so the bytes decide. A code that is the beginning of
  // another comes first.
  const std::vector<Case> cases = {
      {"2", "10", -1},
      {"01.02", "01.02.01", -1},
      {"01.9", "01.10", -1},
      {"A", "1", -1},
      {"01.02", "1.2", -1},
      {"1.2", "1.2", 0},
      {"A", "B", -1},
      {"01.A", "01.B", -1},
      {"+1", "1", -1},
      {"", "", 0},
      {"", "0", -1},
      {"4294967295", "4294967296", 1},
      {"-1", "0", -1},
      {"+", "0", -1},
      {"19.02.03", "19.02", 1},
      {"01..02", "01.0.02", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare_chapter_codes(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // Swapping the arguments has to flip the sign, otherwise a sort built on this comparison would
    // have no consistent order.
    EXPECT_EQ(compare_chapter_codes(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
  }
}

// A small tree with deliberate oddities. Chapters 1, 2 and 9 are roots, 2 and 9 sharing the code
// "02"; 3 and 4 hang under 2, and 5 under 4. Chapter 6 names a parent that does not exist, while 7
// and 8 are each other's parent.
class ChapterTree : public ::testing::Test {
 protected:
  ChapterTree() {
    f.chapter(1, std::nullopt, "10")
        .chapter(2, std::nullopt, "02")
        .chapter(3, 2, "02.10")
        .chapter(4, 2, "02.9")
        .chapter(5, 4, "02.9.01")
        .chapter(6, 77, "orphan")
        .chapter(7, 8, "loop.a")
        .chapter(8, 7, "loop.b")
        .chapter(9, std::nullopt, "02");
    // Of the four acts, one sits in chapter 5, one in 4, one in 5 only until the start of 2021,
    // and one in a chapter 99 that the tree does not have.
    VersionSpec in5;
    in5.chapter = 5;
    VersionSpec in4;
    in4.chapter = 4;
    VersionSpec old;
    old.chapter = 5;
    old.end = d(2021, 1, 1);
    VersionSpec ghost;
    ghost.chapter = 99;
    f.act("AAAA001", {in5}).act("AAAA002", {in4}).act("AAAA003", {old}).act("AAAA004", {ghost});
  }
  NomenclatureFixture f;
};

TEST_F(ChapterTree, PathsChildrenAndSelections) {
  const Nomenclature n = f.build();
  // A path runs from the root down to the chapter asked for, which is included.
  EXPECT_EQ(codes_of(chapter_path(n.chapters(), 5)),
            (std::vector<std::string>{"02", "02.9", "02.9.01"}));
  EXPECT_EQ(codes_of(chapter_path(n.chapters(), 1)), (std::vector<std::string>{"10"}));
  EXPECT_TRUE(chapter_path(n.chapters(), 42).empty());
  EXPECT_EQ(codes_of(chapter_path(n.chapters(), 6)), (std::vector<std::string>{"orphan"}));
  // The walk up from 7 reaches 8, whose parent is 7 again. It has to stop at a chapter already
  // visited, or it would never end.
  EXPECT_EQ(codes_of(chapter_path(n.chapters(), 7)),
            (std::vector<std::string>{"loop.b", "loop.a"}));

  // Only chapters without a parent count as roots. The orphan and the two looping chapters name
  // one, so they are left out and three remain.
  const auto roots = child_chapters(n.chapters(), std::nullopt);
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0]->id, 2u) << "equal codes stay in id order";
  EXPECT_EQ(roots[1]->id, 9u);
  EXPECT_EQ(roots[2]->id, 1u);
  EXPECT_EQ(codes_of(child_chapters(n.chapters(), 2)), (std::vector<std::string>{"02.9", "02.10"}));
  // The result follows code order, not the order asked for. The repeated 3 appears once and the
  // unknown 42 is dropped.
  EXPECT_EQ(codes_of(chapters_by_ids(n.chapters(), {3, 42, 1, 3, 4})),
            (std::vector<std::string>{"02.9", "02.10", "10"}));
  EXPECT_TRUE(chapters_by_ids(n.chapters(), {}).empty());

  EXPECT_EQ(find_chapter(n, 4)->code, "02.9");
  EXPECT_EQ(find_chapter(n, 42), nullptr);
  const ActVersion* v = n.act_at(ac("AAAA001"), d(2024, 1, 1));
  EXPECT_EQ(codes_of(version_chapter_path(n, *v)).size(), 3u);
}

TEST_F(ChapterTree, CountsActsInForceUpTheTree) {
  const Nomenclature n = f.build();
  // An act counts for its own chapter and for those above it. AAAA001 in chapter 5 adds one to 5,
  // 4 and 2, and AAAA002 adds one to 4 and 2. The act in the unknown chapter 99 adds nothing, and
  // chapters without acts get no entry.
  const std::map<std::uint32_t, std::uint64_t> expected = {{2, 2}, {4, 2}, {5, 1}};
  EXPECT_EQ(act_counts_by_chapter(n, d(2024, 1, 1)), expected);
  // In 2020 the third act is still in force and adds one along the same path, 5, 4 and 2.
  const std::map<std::uint32_t, std::uint64_t> with_old = {{2, 3}, {4, 3}, {5, 2}};
  EXPECT_EQ(act_counts_by_chapter(n, d(2020, 6, 1)), with_old);
}

TEST(AllowedModifiers, ListsModifiersInCodeOrderWithTheirRates) {
  NomenclatureFixture f;
  VersionSpec v;
  // The modifiers are given out of order as "ZJ0A", so that the sorting is really put to the test.
  // Activity 4 has none.
  v.activities = {ActivitySpec{1, "ZJ0A", {PhaseSpec{0, {}}, PhaseSpec{2, {}}}, {}},
                  ActivitySpec{4, "", {PhaseSpec{0, {}}}, {}}};
  f.act("AAAA001", {v});
  // Rates are keyed by modifier and grid. The query below asks for grid 3, where only J has a
  // rate.
  f.rules().modifier_rates[{mc('J'), 3}] = {
      ModifierRate{d(2020, 1, 1), std::nullopt, make_shared_text("J"), 1200, 0}};
  f.rules().modifier_rates[{mc('A'), 4}] = {
      ModifierRate{d(2020, 1, 1), std::nullopt, make_shared_text("A"), 1000, 500}};
  const Nomenclature n = f.build();

  const auto result = allowed_modifiers(n, ac("AAAA001"), d(2024, 1, 1), 3);
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->size(), 2u);
  const ActivityModifiers& first = (*result)[0];
  EXPECT_EQ(first.activity, activity(1));
  EXPECT_EQ(first.phases, (std::vector<PhaseCode>{phase(0), phase(2)}));
  std::string order;
  for (const AllowedModifier& m : first.modifiers) order.push_back(m.code.value());
  EXPECT_EQ(order, "0AJZ");
  // A modifier without a rate in the grid stays in the list with a null rate, so callers have to
  // check the pointer before using it.
  EXPECT_EQ(first.modifiers[1].rate, nullptr) << "A has a rate in grid 4 only";
  ASSERT_NE(first.modifiers[2].rate, nullptr);
  EXPECT_EQ(first.modifiers[2].rate->rate, 1200u);
  // An activity without modifiers is still reported, with an empty list.
  EXPECT_TRUE((*result)[1].modifiers.empty());

  // No version in force on the date, or an unknown act, gives no result at all, which is distinct
  // from an empty list.
  EXPECT_FALSE(allowed_modifiers(n, ac("AAAA001"), d(2019, 1, 1), 3).has_value());
  EXPECT_FALSE(allowed_modifiers(n, ac("BBBB001"), d(2024, 1, 1), 3).has_value());
  const ActVersion* version = n.act_at(ac("AAAA001"), d(2024, 1, 1));
  // The result points at the element inside the version, so it is usable only while that version
  // exists.
  EXPECT_EQ(find_activity(*version, activity(4)), &version->activities[1]);
  EXPECT_EQ(find_activity(*version, activity(2)), nullptr);
}

TEST(IncompatibleActsOf, SymmetricAscendingListsBuiltOnce) {
  // The first pair is declared in one direction only, the next in both, and the last sets an act
  // against itself. The lists have to work both ways, hold no duplicates and leave out the
  // self-pair.
  const Nomenclature n = NomenclatureFixture()
                             .incompatible("CCCC001", "AAAA001")
                             .incompatible("AAAA001", "BBBB001")
                             .incompatible("BBBB001", "AAAA001")
                             .incompatible("DDDD001", "DDDD001")
                             .build();
  // Building the nomenclature does not build the index; the first query does, which is why the
  // threads below can race for it.
  EXPECT_FALSE(n.incompatibility_index().built());
  // Many first callers at once share the one build.
  std::vector<std::thread> threads;
  // The threads only add to an atomic counter, and the checks on it run in the main thread after
  // they have finished.
  std::atomic<int> right{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      if (texts(incompatible_acts_of(n, ac("AAAA001"))) ==
          std::vector<std::string>{"BBBB001", "CCCC001"}) {
        ++right;
      }
    });
  }
  // The lambdas hold references to the nomenclature and the counter, so the threads have to be
  // joined before the count is read and before those locals go away.
  for (auto& t : threads) t.join();
  EXPECT_EQ(right.load(), 8);
  EXPECT_TRUE(n.incompatibility_index().built());
  EXPECT_EQ(texts(incompatible_acts_of(n, ac("BBBB001"))), std::vector<std::string>{"AAAA001"});
  EXPECT_EQ(texts(incompatible_acts_of(n, ac("CCCC001"))), std::vector<std::string>{"AAAA001"});
  EXPECT_TRUE(incompatible_acts_of(n, ac("DDDD001")).empty());
  EXPECT_TRUE(incompatible_acts_of(n, ac("EEEE001")).empty());
}

TEST(DiffNomenclatures, SortsActsIntoTheFourLists) {
  // Makes a version with one activity, one phase and one amount in grid 3, so a test case can vary
  // label, amount and dates independently.
  auto version = [](std::string label, std::int64_t amount, Date start = d(2020, 1, 1),
                    std::optional<Date> end = std::nullopt) {
    VersionSpec v;
    v.label = std::move(label);
    v.start = start;
    v.end = end;
    v.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{3, amount}}}}, {}}};
    return v;
  };
  NomenclatureFixture current;
  // Each nomenclature is judged at its own version date. FFFF001 starts in June 2025, so it is not
  // yet in force in the first and counts as added, though both contain it. DDDD001 ends before the
  // second date and counts as removed.
  current.version_date(d(2025, 1, 1))
      .act("AAAA001", {version("same", 100)})
      .act("BBBB001", {version("old label", 100)})
      .act("CCCC001", {version("price", 100)})
      .act("DDDD001", {version("gone", 100)})
      .act("EEEE001", {version("both", 100)})
      .act("FFFF001", {version("later", 100, d(2025, 6, 1))});
  NomenclatureFixture next;
  next.version_date(d(2026, 1, 1))
      .act("AAAA001", {version("same", 100)})
      .act("BBBB001", {version("new label", 100)})
      .act("CCCC001", {version("price", 120)})
      .act("DDDD001", {version("gone", 100, d(2020, 1, 1), d(2025, 12, 1))})
      .act("EEEE001", {version("both!", 90)})
      .act("FFFF001", {version("later", 100, d(2025, 6, 1))})
      .act("GGGG001", {version("new", 100)});
  const Nomenclature a = current.build();
  const Nomenclature b = next.build();
  const NomenclatureDiff diff = diff_nomenclatures(a, b);
  EXPECT_EQ(texts(diff.added), (std::vector<std::string>{"FFFF001", "GGGG001"}));
  EXPECT_EQ(texts(diff.removed), (std::vector<std::string>{"DDDD001"}));
  // EEEE001 changes both its label and its amount, so it appears in this list and in the next.
  EXPECT_EQ(texts(diff.relabelled), (std::vector<std::string>{"BBBB001", "EEEE001"}));
  EXPECT_EQ(texts(diff.retariffed), (std::vector<std::string>{"CCCC001", "EEEE001"}));
  EXPECT_EQ(diff_nomenclatures(a, a), NomenclatureDiff{});
}

TEST(TariffRows, OrderMattersForADifference) {
  VersionSpec v;
  v.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{3, 100}, {4, 90}}}}, {}},
                  ActivitySpec{4, "", {PhaseSpec{0, {{3, 50}}}}, {}}};
  const ActVersion version = make_version(v);
  // Rows go activity by activity, then through the phase's prices in their listed order, as grid,
  // activity, phase and amount. Vectors are equal only element by element, so the same prices in
  // another order would not match.
  const std::vector<TariffRow> expected = {{3, activity(1), phase(0), 100},
                                           {4, activity(1), phase(0), 90},
                                           {3, activity(4), phase(0), 50}};
  EXPECT_EQ(tariff_rows(version), expected);
}

}  // namespace
}  // namespace ccam
