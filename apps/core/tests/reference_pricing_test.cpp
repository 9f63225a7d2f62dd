// Pricing of coded acts against the reference in use: the early answer, the
// reading of each coded act, the lines with their labels and choices, and
// every issue of the engine with its details.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pricing_fixture.h"
#include "reference_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

using core::testing::ReferenceSession;
using testing::kAnesthetist;
using testing::kDay;
using testing::kGrid;
using testing::kNoGrid;
using testing::kSurgeon;
using testing::pricing_fixture;

PricingAct act(std::string code, std::string modifiers = "",
               std::optional<std::uint8_t> activity = {}, std::optional<std::uint8_t> phase = {},
               std::optional<std::uint8_t> association = {}) {
  return PricingAct{std::move(code), ModifierList(modifiers.begin(), modifiers.end()),
                    activity,        phase,
                    association,     std::nullopt};
}

PricingRequest request(std::vector<PricingAct> acts, BillingProfile profile = kSurgeon,
                       CalendarDate date = kDay) {
  PricingRequest out;
  out.profile = profile;
  out.date = date;
  out.acts = std::move(acts);
  return out;
}

PricingIssue issue(BillingIssueKind kind) { return PricingIssue{kind, {}, {}, {}, {}}; }
PricingIssue numbered(BillingIssueKind kind, std::uint8_t number) {
  return PricingIssue{kind, {}, number, {}, {}};
}
PricingIssue texts(BillingIssueKind kind, std::string first,
                   std::optional<std::string> second = {}) {
  return PricingIssue{kind, {}, {}, std::move(first), std::move(second)};
}

class ReferencePricing : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.store_nomenclature(pricing_fixture().build());
    ASSERT_FALSE(reference().reference_info().builtin);
  }
  CcamReference& reference() { return session_.reference(); }
  PricingResult price(const PricingRequest& r) { return reference().price_acts(r); }

  ReferenceSession session_;
};

TEST_F(ReferencePricing, EveryIssueOfTheEngineWithItsDetails) {
  using K = BillingIssueKind;
  struct Case {
    const char* name;
    PricingRequest request;
    std::vector<std::vector<PricingIssue>> lines;
    std::vector<PricingIssue> set;
  };
  auto aged = [](PricingRequest r, CalendarDate birth) {
    r.birth_date = birth;
    return r;
  };
  auto male = [](PricingRequest r) {
    r.sex = Sex::male;
    return r;
  };
  const Case cases[] = {
      {"0 outside the history",
       request({act("AAAA001")}, kSurgeon, ccam::make_date(2019, 12, 31)),
       {{}},
       {PricingIssue{K::outsideHistory, ccam::make_date(2020, 1, 1), {}, {}, {}}}},
      {"1 not in the nomenclature", request({act("QQQQ999")}), {{issue(K::notInReference)}}, {}},
      {"2 not in force", request({act("ENDS001")}), {{issue(K::notInForce)}}, {}},
      {"3 activity unavailable",
       request({act("AAAA003", "", 2)}),
       {{numbered(K::activityUnavailable, 2)}},
       {}},
      {"4 phase unavailable",
       request({act("AAAA001", "", {}, 3)}),
       {{numbered(K::phaseUnavailable, 3)}},
       {}},
      {"5 no tariff in the grid", request({act("GRID001")}), {{issue(K::noTariff)}}, {}},
      {"6 age restricted",
       aged(request({act("AGES001")}), ccam::make_date(2010, 1, 1)),
       {{issue(K::ageRestricted)}},
       {}},
      {"7 sex restricted", male(request({act("SEXF001")})), {{issue(K::sexRestricted)}}, {}},
      {"8 modifier not allowed",
       request({act("AAAA003", "U")}),
       {{texts(K::modifierNotAllowed, "U")}},
       {}},
      {"9 modifier age restricted",
       aged(request({act("AAAA001", "e")}), ccam::make_date(2019, 6, 1)),
       {{texts(K::modifierAgeRestricted, "E")}},
       {}},
      {"10 and 11 incompatible and too many modifiers",
       request({act("AAAA001", "ujf")}),
       {{texts(K::incompatibleModifiers, "F", "U"), texts(K::incompatibleModifiers, "J", "U"),
         numbered(K::tooManyModifiers, 2)}},
       {}},
      {"12 once per claim",
       request({act("AAAA001", "U"), act("AAAA002", "U")}),
       {{}, {}},
       {texts(K::modifierOncePerClaim, "U")}},
      {"13 incompatible acts",
       request({act("INCB001", "", 6), act("INCA001", "", 5)}),
       {{}, {}},
       {texts(K::incompatibleActs, "INCA001", "INCB001")}},
      {"14 complementary without its main act",
       request({act("AAAA001"), act("ZZZZ002")}),
       {{}, {issue(K::complementaryWithoutMain)}},
       {}},
      {"15 excluded by association",
       request({act("AAAA003"), act("AAAA004"), act("AAAA002")}),
       {{}, {issue(K::excludedByAssociation)}, {}},
       {}},
      {"16 two principals",
       request({act("AAAA003", "", {}, {}, 0), act("AAAA004", "", {}, {}, 0)}),
       {{}, {issue(K::duplicatePrincipal)}},
       {}},
      {"17 no association rate",
       request({act("AAAA003", "", {}, {}, 4)}),
       {{issue(K::noAssociationRate)}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PricingResult result = price(c.request);
    ASSERT_EQ(result.lines.size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(result.lines[i].issues, c.lines[i]) << i;
    EXPECT_EQ(result.issues, c.set);
  }
}

TEST_F(ReferencePricing, ReadsEachCodedActAndTreatsTheUnreadableAsNotGiven) {
  struct Case {
    const char* name;
    PricingAct given;
    std::optional<std::uint8_t> activity;
    std::optional<std::uint8_t> phase;
    std::vector<std::string> modifiers;
    bool automatic_association;
    // A single act needs no association code unless one is given.
    std::optional<AssociationCode> association;
  };
  const Case cases[] = {
      {"activity 0 and phase 10", act("AAAA001", "", 0, 10), 1, 0, {}, true, std::nullopt},
      {"activity 10", act("AAAA001", "", 10), 1, 0, {}, true, std::nullopt},
      {"given activity and phase", act("AAAA001", "", 4, 1), 4, 1, {}, true, std::nullopt},
      {"punctuation dropped, letter upper-cased",
       act("AAAA001", ".a"),
       1,
       0,
       {"A"},
       true,
       std::nullopt},
      {"association 5 is not given", act("AAAA001", "", {}, {}, 5), 1, 0, {}, true, std::nullopt},
      {"association 0 given",
       act("AAAA001", "", {}, {}, 0),
       1,
       0,
       {},
       false,
       AssociationCode::principal},
      {"code trimmed and upper-cased", act(" aaaa001 "), 1, 0, {}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PricingResult result = price(request({c.given}));
    ASSERT_EQ(result.lines.size(), 1u);
    const PricingLine& line = result.lines[0];
    EXPECT_EQ(line.activity, c.activity);
    EXPECT_EQ(line.phase, c.phase);
    std::vector<std::string> letters;
    for (const AppliedModifier& m : line.applied_modifiers) letters.push_back(m.letter);
    EXPECT_EQ(letters, c.modifiers);
    EXPECT_EQ(line.automatic_association, c.automatic_association);
    EXPECT_EQ(line.association, c.association);
    EXPECT_TRUE(line.in_reference);
    EXPECT_EQ(line.label, "libellé");
  }
}

TEST_F(ReferencePricing, UnreadableCodeKeepsItsPlace) {
  const PricingResult result =
      price(request({act("AAAA003"), act("AAAA01"), act("AAAA004", "", {}, {}, 1)}));
  ASSERT_EQ(result.lines.size(), 3u);
  PricingLine unreadable;
  unreadable.issues = {issue(BillingIssueKind::notInReference)};
  unreadable.in_reference = false;
  EXPECT_EQ(result.lines[1], unreadable);
  EXPECT_TRUE(result.lines[0].billable);
  EXPECT_EQ(result.lines[0].final_amount, 6000);
  EXPECT_TRUE(result.lines[2].billable);
  EXPECT_EQ(result.lines[2].final_amount, 2000);
  EXPECT_EQ(result.lines[2].association, AssociationCode::half);
  EXPECT_EQ(result.grid, (TariffGrid{kGrid, "Grille 7"}));
}

TEST_F(ReferencePricing, LineCarriesAmountsLabelsChoicesAndSuggestions) {
  const PricingResult surgeon = price(request({act("AAAA001", "FJ")}));
  ASSERT_EQ(surgeon.lines.size(), 1u);
  const PricingLine& line = surgeon.lines[0];
  EXPECT_EQ(line.base_amount, 10000);
  EXPECT_EQ(line.applied_modifiers,
            (std::vector<AppliedModifier>{{"F", "Férié", 1200, 0}, {"J", "J", 1000, 1500}}));
  EXPECT_EQ(line.final_amount, 13500);
  EXPECT_EQ(line.association_rate, 1000u);
  EXPECT_EQ(line.kind, ActKind::procedure);
  EXPECT_TRUE(line.billable);
  EXPECT_EQ(line.activity_choices,
            (std::vector<NumberedChoice>{{1, "Chirurgie"}, {2, ""}, {3, ""}}));
  EXPECT_EQ(line.phase_choices, (std::vector<NumberedChoice>{{0, "Phase par défaut"}}));
  std::vector<std::string> letters;
  for (const ModifierChoice& m : line.modifier_choices) letters.push_back(m.letter + "=" + m.label);
  EXPECT_EQ(letters,
            (std::vector<std::string>{"A=Âge", "E=E", "F=Férié", "J=J", "K=", "P=P", "U=U"}));
  // The ended supplement is not offered.
  EXPECT_EQ(line.suggestions, (std::vector<ActSuggestion>{{"ZZZZ001", "supplément"}}));

  const PricingResult anesthetist = price(request({act("AAAA001", "", 4)}, kAnesthetist));
  const std::vector<NumberedChoice> all = {
      {1, "Chirurgie"}, {2, ""}, {3, ""}, {4, "Anesthésie"}, {5, ""}};
  EXPECT_EQ(anesthetist.lines[0].activity_choices, all);
  EXPECT_EQ(anesthetist.lines[0].phase_choices,
            (std::vector<NumberedChoice>{{0, "Phase par défaut"}, {1, ""}}));

  // No retained activity: no phase or modifier to choose.
  const PricingResult ended = price(request({act("ENDS001")}));
  EXPECT_EQ(ended.lines[0].activity, std::nullopt);
  EXPECT_TRUE(ended.lines[0].phase_choices.empty());
  EXPECT_TRUE(ended.lines[0].modifier_choices.empty());
}

TEST_F(ReferencePricing, GridChoiceAndTheEarlyAnswer) {
  const PricingResult empty = price(request({}));
  EXPECT_TRUE(empty.lines.empty());
  EXPECT_TRUE(empty.issues.empty());
  EXPECT_EQ(empty.grid, (TariffGrid{kGrid, "Grille 7"}));

  PricingLine early;
  early.issues = {issue(BillingIssueKind::noTariff)};
  const PricingResult after = price(request({act("AAAA001"), act("bad")}, kNoGrid));
  EXPECT_EQ(after.lines, (std::vector<PricingLine>{early, early}));
  EXPECT_EQ(after.issues, (std::vector<PricingIssue>{issue(BillingIssueKind::noTariff)}));
  EXPECT_EQ(after.grid, std::nullopt);

  // Before the history start the acts go to the engine without a grid.
  const PricingResult before =
      price(request({act("AAAA001")}, kNoGrid, ccam::make_date(2019, 6, 1)));
  EXPECT_EQ(before.grid, std::nullopt);
  ASSERT_EQ(before.issues.size(), 1u);
  EXPECT_EQ(before.issues[0].kind, BillingIssueKind::outsideHistory);
  EXPECT_FALSE(before.lines[0].billable);
}

// Every contracted profile the core supports reaches a grid of the shipped
// context table, and NFFC004 is priced there at the amount of that grid's
// price column (the first: 199.53 €, the second: 185.95 €), an
// anaesthetist's at its activity 4 (80.63 € in both columns); a
// non-contracted profile, or a combination the core does not support, has
// no grid and gets the early answer.
TEST(ReferencePricingShipped, EveryContractedProfileIsPricedInItsGridAndNoneBeforeTheHistory) {
  ReferenceSession session;
  CcamReference& reference = session.reference();
  const std::set<std::uint16_t> first_column = {3, 5, 7, 9, 11, 15, 16};
  std::size_t priced = 0;
  for (std::uint8_t s = 0; s < 5; ++s) {
    for (std::uint8_t c = 0; c < 4; ++c) {
      for (std::uint8_t o = 0; o < 3; ++o) {
        const BillingProfile profile{static_cast<Specialty>(s), static_cast<ConventionSector>(c),
                                     static_cast<PracticeOption>(o)};
        SCOPED_TRACE(100 * s + 10 * c + o);
        const PricingResult in_history =
            reference.price_acts(request({act("NFFC004")}, profile, ccam::make_date(2026, 3, 1)));
        ASSERT_EQ(in_history.lines.size(), 1u);
        const PricingLine& line = in_history.lines[0];
        const bool contracted =
            supported_billing_profile(profile) && profile.sector != ConventionSector::notContracted;
        ASSERT_EQ(in_history.grid.has_value(), contracted);
        if (contracted) {
          ++priced;
          EXPECT_FALSE(in_history.grid->label.empty()) << "grid " << in_history.grid->code;
          EXPECT_EQ(line.issues, std::vector<PricingIssue>{});
          EXPECT_TRUE(line.billable);
          const std::int64_t expected =
              profile.specialty == Specialty::anesthesia
                  ? 8063
                  : (first_column.contains(in_history.grid->code) ? 19953 : 18595);
          EXPECT_EQ(line.base_amount, expected) << "grid " << in_history.grid->code;
          EXPECT_EQ(line.final_amount, line.base_amount);
        } else {
          EXPECT_EQ(line.issues, (std::vector<PricingIssue>{issue(BillingIssueKind::noTariff)}));
          EXPECT_EQ(line.label, std::nullopt);
          EXPECT_FALSE(line.billable);
        }
        const PricingResult before =
            reference.price_acts(request({act("NFFC004")}, profile, ccam::make_date(2024, 12, 31)));
        EXPECT_EQ(before.issues,
                  (std::vector<PricingIssue>{PricingIssue{
                      BillingIssueKind::outsideHistory, ccam::make_date(2025, 1, 1), {}, {}, {}}}));
        EXPECT_FALSE(before.lines[0].billable);
      }
    }
  }
  EXPECT_EQ(priced, 36u) << "the contracted profiles the core supports";
}

}  // namespace
}  // namespace tavrel::core::procedure_log
