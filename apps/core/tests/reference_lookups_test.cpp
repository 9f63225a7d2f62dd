// The reference lookups, on the shipped nomenclature and on a small one
// stored as the imported snapshot, over a real session.
#include "modules/procedure_log/infrastructure/ccam/reference_lookups.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ccam/domain/codes.h"
#include "ccam/queries/billing_profile.h"
#include "ccam/search/synonyms.h"
#include "reference_fixture.h"
#include "rules_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

using ccam::fixture::ActivitySpec;
using ccam::fixture::always;
using ccam::fixture::mc;
using ccam::fixture::NomenclatureFixture;
using ccam::fixture::PhaseSpec;
using ccam::fixture::VersionSpec;
using core::testing::ReferenceSession;

// These tests check how reference lookups find, price, list and search acts, first on the shipped
// nomenclature and then on a small one built in code. The shared profiles at the top drive the
// pricing: a profile and a date lead to a grid, and the grid to the amount of one activity's
// phase. Tests on the small nomenclature go through a fixture class that stores it in a fresh
// session before each test body. The last test runs in a child process, since it checks what
// happens while that process exits.
constexpr CalendarDate kMarch2026 = ccam::make_date(2026, 3, 1);

BillingProfile profile(Specialty specialty, ConventionSector sector,
                       PracticeOption option = PracticeOption::none) {
  return BillingProfile{specialty, sector, option};
}

// The grid a profile leads to depends on the nomenclature loaded: this one is expected in grid 3
// on the shipped data and in grid 7 on the small one.
const BillingProfile kSurgeon = profile(Specialty::surgeryObstetrics, ConventionSector::one);
const BillingProfile kAnesthetist = profile(Specialty::anesthesia, ConventionSector::one);
// Its grid (9) was in force only in 2020.
const BillingProfile kSurgeonSectorTwo =
    profile(Specialty::surgeryObstetrics, ConventionSector::two);

TEST(ReferenceLookupsShipped, ActSheetAndPricesOnTheShippedData) {
  ReferenceSession session;
  CcamReference& reference = session.reference();
  // Surrounding spaces and lower case are accepted, and the answer carries the normalised code.
  // Without a profile the act is still found, only its tariff is empty.
  auto act = reference.find_act(" nffc004 ", kMarch2026, std::nullopt);
  ASSERT_TRUE(act);
  EXPECT_EQ(act->code, "NFFC004");
  EXPECT_EQ(act->tariff, std::nullopt);
  // One character short of a full code such as NFFC004, so nothing is found: a prefix does not
  // match.
  EXPECT_EQ(reference.find_act("LMMA00", kMarch2026, std::nullopt), std::nullopt);

  // The profile's grid, the price of NFFC004's first phase there and the
  // act's price for the profile (an anaesthetist's is activity 4's); none
  // without profile or for a non-contracted practitioner.
  struct Row {
    std::optional<BillingProfile> profile;
    std::optional<std::uint16_t> grid;
    std::optional<std::int64_t> tariff;
    std::optional<std::int64_t> act_tariff;
  };
  // The anaesthetist's row tells the two amounts apart. The first phase of activity 1 costs 19953
  // in grid 7, while the act as a whole is priced at 8063 because that profile bills activity 4.
  const Row rows[] = {
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {kSurgeon, 3, 19953, 19953},
      {kAnesthetist, 7, 19953, 8063},
      {profile(Specialty::surgeryObstetrics, ConventionSector::two), 4, 18595, 18595},
      {profile(Specialty::other, ConventionSector::notContracted), std::nullopt, std::nullopt,
       std::nullopt}};
  for (const Row& row : rows) {
    const std::optional<BillingProfile>& each = row.profile;
    // Names the failing row by specialty times ten plus sector, or -1 for the row without profile.
    SCOPED_TRACE(each ? static_cast<int>(each->specialty) * 10 + static_cast<int>(each->sector)
                      : -1);
    auto sheet = reference.act_details("NFFC004", kMarch2026, each);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->versions.size(), 3u);
    EXPECT_EQ(sheet->grid.has_value(), row.grid.has_value());
    // The expectation above does not stop the test on a mismatch, so both optionals are checked
    // again before they are read.
    if (sheet->grid && row.grid) {
      EXPECT_EQ(sheet->grid->code, *row.grid);
      EXPECT_FALSE(sheet->grid->label.empty());
    }
    // A fatal assertion, because front() on an empty vector is undefined behaviour.
    ASSERT_FALSE(sheet->activities.empty());
    const ReferenceActivity& first = sheet->activities.front();
    EXPECT_EQ(first.number, 1);
    ASSERT_FALSE(first.phases.empty());
    const ReferencePhase& phase = first.phases.front();
    EXPECT_EQ(phase.number, 0);
    EXPECT_EQ(phase.tariff, row.tariff);
    // The list of grid tariffs does not depend on the profile: every row expects the same 14
    // entries, even those where the phase has no tariff of its own.
    EXPECT_EQ(phase.grid_tariffs.size(), 14u);
    // Gives an empty optional when the grid is not listed, so a missing grid shows up as a failed
    // comparison with the amount.
    const auto amount_in = [&](std::uint16_t grid) -> std::optional<std::int64_t> {
      for (const GridTariff& tariff : phase.grid_tariffs) {
        if (tariff.grid.code == grid) return tariff.amount;
      }
      return std::nullopt;
    };
    EXPECT_EQ(amount_in(3), 19953);
    EXPECT_EQ(amount_in(4), 18595);
    for (const GridTariff& tariff : phase.grid_tariffs) {
      EXPECT_FALSE(tariff.grid.label.empty()) << "grid " << tariff.grid.code;
    }
    if (!row.grid) {
      for (const ReferenceActVersion& version : sheet->versions)
        EXPECT_EQ(version.tariff, std::nullopt);
    }
    auto priced = reference.find_act("NFFC004", kMarch2026, each);
    ASSERT_TRUE(priced);
    EXPECT_EQ(priced->tariff, row.act_tariff);
  }
}

TEST(ReferenceLookupsShipped, RootListingAndCompanions) {
  ReferenceSession session;
  CcamReference& reference = session.reference();
  auto root = reference.chapter_listing(std::nullopt, kMarch2026, std::nullopt);
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->path.empty());
  EXPECT_TRUE(root->acts.empty());
  EXPECT_FALSE(root->children.empty());
  // The sum over the root chapters must reach the full number of acts in force, so each count has
  // to include the acts of the chapters below it; the root itself lists no act.
  std::uint64_t total = 0;
  for (const ReferenceChapter& chapter : root->children) {
    EXPECT_GT(chapter.act_count, 0u) << chapter.code;
    total += chapter.act_count;
  }
  EXPECT_EQ(total, 8257u);

  // The unreadable code "x" is skipped and does not spoil the result for AHQP002. The comparison
  // at the end of the test checks the same with "x" alone, which must give as many companions as
  // no code at all.
  const std::vector<CompanionAct> companions = reference.companions({"x", "AHQP002"}, kMarch2026);
  ASSERT_EQ(companions.size(), 2u);
  EXPECT_EQ(companions[0].code, "NKQP003");
  EXPECT_EQ(companions[0].score, 1000);
  EXPECT_EQ(companions[1].code, "NKQP001");
  EXPECT_EQ(companions[1].score, 539);
  for (const CompanionAct& companion : companions) EXPECT_FALSE(companion.label.empty());
  EXPECT_EQ(reference.companions({"x"}, kMarch2026).size(),
            reference.companions({}, kMarch2026).size());
}

// Chapters 10 "01" (11 "01.01" holding acts, 12 "01.02" whose one act ended
// in 2026-06) and 13 "02" without acts. Grids: a surgeon in sector one
// prices in grid 7 ("Grille sept" with stray spaces), an anaesthetist in
// grid 8 (no label), a surgeon in sector two in grid 9, in force in 2020
// only.
NomenclatureFixture lookup_fixture() {
  NomenclatureFixture fixture;
  fixture.version_date(ccam::make_date(2027, 1, 1));
  fixture.chapter(10, std::nullopt, "01", "Tête")
      .chapter(11, 10, "01.01", "Crâne")
      .chapter(12, 10, "01.02", "Face")
      .chapter(13, std::nullopt, "02", "Cou");
  // AAAA001 has two versions that meet on 2026-01-01, the end of the first being the start of the
  // second. Both price activity 1 in grid 7, at 900 and then 1000, so a sheet shows which version
  // an amount came from.
  VersionSpec old_version;
  old_version.start = ccam::make_date(2019, 1, 1);
  old_version.end = ccam::make_date(2026, 1, 1);
  old_version.label = "ancien";
  old_version.chapter = 11;
  old_version.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{7, 900}}}}}};
  VersionSpec both;
  both.start = ccam::make_date(2026, 1, 1);
  both.label = "deux activités";
  both.chapter = 11;
  // The string "7F" holds two modifiers of one character each. Grid 9 has a price here although
  // its assignment ended in 2021, which separates listing a grid's tariff from pricing a profile
  // with it.
  both.activities = {ActivitySpec{1, "7F", {PhaseSpec{0, {{7, 1000}, {8, 1100}, {9, 1200}}}}},
                     ActivitySpec{4, "", {PhaseSpec{0, {{7, 2000}, {8, 2200}}}}}};
  VersionSpec anesthesia_only;
  anesthesia_only.chapter = 11;
  anesthesia_only.activities = {ActivitySpec{4, "", {PhaseSpec{0, {{7, 3000}}}}}};
  VersionSpec phase_zero_second;
  // Phase 2 is deliberately put before phase 0: taking the first phase listed would give 500 in
  // place of the expected 700.
  phase_zero_second.chapter = 11;
  phase_zero_second.activities = {
      ActivitySpec{1, "", {PhaseSpec{2, {{7, 500}}}, PhaseSpec{0, {{7, 700}}}}}};
  VersionSpec first_phase_only;
  first_phase_only.chapter = 11;
  first_phase_only.activities = {ActivitySpec{1, "", {PhaseSpec{1, {{7, 400}}}}}};
  VersionSpec ended;
  ended.end = ccam::make_date(2026, 6, 1);
  ended.chapter = 12;
  ended.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{7, 100}}}}}};
  fixture.act("AAAA001", {old_version, both})
      .act("AAAA002", {anesthesia_only})
      .act("AAAA004", {phase_zero_second})
      .act("AAAA005", {first_phase_only})
      .act("AAAA003", {ended});
  auto& rules = fixture.rules();
  // The three assignments lead to the grids expected for the surgeon in sector one (7), the
  // anaesthetist (8) and the surgeon in sector two (9). The last one carries an end date, so on a
  // 2026 day that profile has no grid.
  rules.grid_assignments[{32, ccam::kAllBeneficiariesContext}] = {always<std::uint16_t>(7)};
  rules.grid_assignments[{33, ccam::kAllBeneficiariesContext}] = {always<std::uint16_t>(8)};
  rules.grid_assignments[{42, ccam::kAllBeneficiariesContext}] = {
      ccam::DatedValue<std::uint16_t>{ccam::make_date(2020, 1, 1), ccam::make_date(2021, 1, 1), 9}};
  // Only F in grid 7 has a rate, and the rate brings its own label "Férié". Modifier 7 has just a
  // generic label, and F falls back to "F générique" when no rate applies.
  rules.modifier_rates[{mc('F'), 7}] = {ccam::ModifierRate{
      ccam::make_date(2020, 1, 1), std::nullopt, ccam::make_shared_text("Férié"), 1000, 1952}};
  // The lookups are expected to trim this label and reduce the inner tab and space to one space.
  // Grids 8 and 9 get no label, so their number is shown instead.
  fixture.labels().grid_labels[7] = ccam::make_shared_text("  Grille\t sept ");
  fixture.labels().modifier_labels[mc('7')] = ccam::make_shared_text("Sept");
  fixture.labels().modifier_labels[mc('F')] = ccam::make_shared_text("F générique");
  return fixture;
}

class ReferenceLookups : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.store_nomenclature(lookup_fixture().build());
    // Makes sure the stored snapshot is the one in use. A fatal failure in SetUp keeps the test
    // body from running against the shipped tables.
    ASSERT_FALSE(reference().reference_info().builtin);
  }
  CcamReference& reference() { return session_.reference(); }

  // Falls after AAAA003 ended on 2026-06-01 and before the nomenclature's version date of
  // 2027-01-01.
  static constexpr CalendarDate kDay = ccam::make_date(2026, 12, 15);
  ReferenceSession session_;
};

TEST_F(ReferenceLookups, ProfilePriceFollowsActivityPhaseAndGrid) {
  struct Case {
    const char* name;
    const char* code;
    std::optional<BillingProfile> profile;
    std::optional<std::int64_t> tariff;
  };
  // The activity is chosen first, then the phase, then the grid. The surgeon takes activity 1 of
  // AAAA001 at 1000, but AAAA002 has only activity 4, so its 3000 is used. Within the activity,
  // phase 0 is preferred and the first phase is the fallback, as with the 400 of AAAA005.
  const Case cases[] = {
      {"surgeon: activity 1", "AAAA001", kSurgeon, 1000},
      {"anaesthetist: activity 4 in grid 8", "AAAA001", kAnesthetist, 2200},
      {"surgeon, only activity 4", "AAAA002", kSurgeon, 3000},
      {"phase 0 even when listed second", "AAAA004", kSurgeon, 700},
      {"no phase 0: the first phase", "AAAA005", kSurgeon, 400},
      {"grid no longer in force", "AAAA001", kSurgeonSectorTwo, std::nullopt},
      {"no profile", "AAAA001", std::nullopt, std::nullopt},
      {"a profile without grid code", "AAAA001",
       profile(Specialty::other, ConventionSector::notContracted, PracticeOption::optam),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto act = reference().find_act(c.code, kDay, c.profile);
    ASSERT_TRUE(act);
    EXPECT_EQ(act->tariff, c.tariff);
    // Chapter titles run from the root down, and an act without a price still has them.
    EXPECT_EQ(act->chapters, (std::vector<std::string>{"Tête", "Crâne"}));
  }
  EXPECT_EQ(reference().tariff_grid(kSurgeon, kDay), (TariffGrid{7, "Grille sept"}));
  EXPECT_EQ(reference().tariff_grid(kAnesthetist, kDay), (TariffGrid{8, "8"}));
  EXPECT_EQ(reference().tariff_grid(kSurgeonSectorTwo, kDay), std::nullopt);
}

TEST_F(ReferenceLookups, ActSheet) {
  auto sheet = reference().act_details("aaaa001", kDay, kSurgeon);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->label, "deux activités");
  EXPECT_EQ(sheet->grid, (TariffGrid{7, "Grille sept"}));
  ASSERT_EQ(sheet->chapters.size(), 2u);
  // The count of 4 covers AAAA001, AAAA002, AAAA004 and AAAA005, all filed directly under this
  // chapter.
  EXPECT_EQ(sheet->chapters[1], (ReferenceChapter{11, "01.01", "Crâne", 4}));
  ASSERT_EQ(sheet->activities.size(), 2u);
  const ReferenceActivity& first = sheet->activities[0];
  ASSERT_EQ(first.phases.size(), 1u);
  EXPECT_EQ(first.phases[0].tariff, 1000);
  EXPECT_EQ(
      first.phases[0].grid_tariffs,
      (std::vector<GridTariff>{{{7, "Grille sept"}, 1000}, {{8, "8"}, 1100}, {{9, "9"}, 1200}}));
  EXPECT_EQ(first.modifiers,
            (std::vector<ReferenceModifier>{{"7", "Sept", std::nullopt, std::nullopt},
                                            {"F", "Férié", 1000u, 1952}}));
  // The earlier version is priced at the history start, the later at its own.
  ASSERT_EQ(sheet->versions.size(), 2u);
  EXPECT_EQ(sheet->versions[0].tariff, 900);
  EXPECT_EQ(sheet->versions[1].tariff, 1000);

  // A profile whose grid is not in force: no grid and no amount, every
  // grid's tariff still listed, modifiers without rate.
  auto unpriced = reference().act_details("AAAA001", kDay, kSurgeonSectorTwo);
  ASSERT_TRUE(unpriced);
  EXPECT_EQ(unpriced->grid, std::nullopt);
  EXPECT_EQ(unpriced->activities[0].phases[0].tariff, std::nullopt);
  EXPECT_EQ(unpriced->activities[0].phases[0].grid_tariffs.size(), 3u);
  EXPECT_EQ(unpriced->activities[0].modifiers[1],
            (ReferenceModifier{"F", "F générique", std::nullopt, std::nullopt}));

  // An act that has ended is absent from both the sheet and the plain lookup. On 2026-05-31, the
  // day before its end date, it is still found.
  EXPECT_EQ(reference().act_details("AAAA003", kDay, kSurgeon), std::nullopt);
  EXPECT_EQ(reference().find_act("AAAA003", kDay, kSurgeon), std::nullopt);
  EXPECT_TRUE(reference().find_act("AAAA003", ccam::make_date(2026, 5, 31), kSurgeon));
}

TEST_F(ReferenceLookups, ChaptersWithoutActsInForceDisappear) {
  auto root = reference().chapter_listing(std::nullopt, kDay, std::nullopt);
  ASSERT_TRUE(root);
  // Chapter "02" never had an act and is dropped. "Tête" counts 4 and not 5, because the act under
  // "Face" is no longer in force.
  EXPECT_EQ(root->children, (std::vector<ReferenceChapter>{{10, "01", "Tête", 4}}));
  EXPECT_TRUE(root->path.empty());
  EXPECT_TRUE(root->acts.empty());

  auto head = reference().chapter_listing(10, kDay, std::nullopt);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->children, (std::vector<ReferenceChapter>{{11, "01.01", "Crâne", 4}}));
  EXPECT_TRUE(head->acts.empty());

  // An empty chapter vanishes from its parent's children, yet asking for it by id still works: the
  // path ends with the chapter itself, at a count of 0, and the act list is empty.
  auto face = reference().chapter_listing(12, kDay, kSurgeon);
  ASSERT_TRUE(face);
  EXPECT_EQ(face->path,
            (std::vector<ReferenceChapter>{{10, "01", "Tête", 4}, {12, "01.02", "Face", 0}}));
  EXPECT_TRUE(face->acts.empty());
  auto face_before = reference().chapter_listing(12, ccam::make_date(2026, 5, 1), kSurgeon);
  ASSERT_TRUE(face_before);
  ASSERT_EQ(face_before->acts.size(), 1u);
  EXPECT_EQ(face_before->acts[0].code, "AAAA003");

  auto skull = reference().chapter_listing(11, kDay, kSurgeon);
  ASSERT_TRUE(skull);
  std::vector<std::string> codes;
  for (const ReferenceAct& act : skull->acts) codes.push_back(act.code);
  EXPECT_EQ(codes, (std::vector<std::string>{"AAAA001", "AAAA002", "AAAA004", "AAAA005"}));

  // An unknown id gives no listing at all, unlike a known chapter without acts.
  EXPECT_EQ(reference().chapter_listing(99, kDay, std::nullopt), std::nullopt);
  // Of the five ids only 11 remains: 12 and 13 have no act in force, 99 does not exist, and the
  // repeated 11 is reported once.
  EXPECT_EQ(reference().chapters({12, 11, 11, 99, 13}, kDay),
            (std::vector<ReferenceChapter>{{11, "01.01", "Crâne", 4}}));
  EXPECT_TRUE(reference().chapters({}, kDay).empty());
}

TEST_F(ReferenceLookups, SearchKeepsTheOrderOfTheHitsAndHonoursTheLimit) {
  const std::vector<ReferenceAct> hits = reference().search_acts("AAAA001", 5, kDay, kSurgeon);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].code, "AAAA001");
  EXPECT_EQ(hits[0].tariff, 1000);
  // A limit of zero means no hits, not an unlimited search, even for an exact code.
  EXPECT_TRUE(reference().search_acts("AAAA001", 0, kDay, kSurgeon).empty());
}

// The bridge's workers are never joined: a quote or a search still running
// when the process exits must not read the shipped tables that the exit's
// static destructors would free (the sanitizers' build sees such a read).
TEST(ReferenceLookupsAtExit, TheShippedTablesOutliveTheExit) {
  // In this style the child process runs the test binary afresh up to this statement, which avoids
  // forking a process that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const ccam::ActCode code = *ccam::parse_act_code("NFFC004");
        std::atomic<int> started{0};
        for (int i = 0; i < 2; ++i) {
          // The detached threads may hold a reference to a local variable because std::exit does
          // not unwind the stack: the counter stays alive until the process is gone.
          std::thread([&started, code] {
            // Atomic operations count as progress, so the compiler may not assume that the endless
            // loop below terminates and remove it.
            std::atomic<std::size_t> sink{0};
            // Both tables are read once before the thread reports itself started. The exit
            // therefore begins only when the tables have been built and both threads are about to
            // read them over and over.
            sink += shipped_companion_table().get(code).size();
            sink += ccam::synonyms_of("rotule").size();
            started.fetch_add(1);
            for (;;) {
              sink += shipped_companion_table().get(code).size();
              sink += ccam::synonyms_of("rotule").size();
            }
          }).detach();
        }
        while (started.load() < 2) std::this_thread::yield();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tavrel::core::procedure_log
