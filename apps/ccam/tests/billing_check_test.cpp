#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ccam/billing/check_billing.h"
#include "rules_fixture.h"

namespace ccam {

// Readable failures: the kind's name and the payload that is present.
void PrintTo(const CodingIssue& issue, std::ostream* os) {
  *os << billing_issue_kind_name(issue.kind);
  if (issue.first_act) *os << " " << issue.first_act->text();
  if (issue.second_act) *os << " " << issue.second_act->text();
  if (issue.first_modifier) *os << " " << issue.first_modifier->value();
  if (issue.second_modifier) *os << " " << issue.second_modifier->value();
  if (issue.activity) *os << " activity " << int(issue.activity->value());
  if (issue.phase) *os << " phase " << int(issue.phase->value());
  if (issue.association) *os << " association " << int(issue.association->official());
  if (issue.count) *os << " count " << *issue.count;
  if (issue.date) *os << " date " << date_number(*issue.date);
}

namespace {

using namespace fixture;
using K = BillingIssueKind;

constexpr std::uint16_t kGrid = 3;

// Acts and rule tables in grid 3: association rates 1000/500/750/1000 for the
// official codes 1 to 4 (none for 5), complementary acts at 800, modifiers
// F (×1.2), J (+15.00 €), U (×1.5), P (×1.1), E (age ≤ 4 years), K (no rate),
// F+J permitted, J+U permitted only until 2021, U and P once per claim, at
// most 2 pricing modifiers per act.
NomenclatureFixture billing_fixture() {
  NomenclatureFixture f;
  auto version = [](std::vector<ActivitySpec> activities, ActKind kind = ActKind::kProcedure) {
    VersionSpec v;
    v.kind = kind;
    v.activities = std::move(activities);
    return v;
  };
  f.act("AAAA001",
        {version({ActivitySpec{1, "EFJKPU", {PhaseSpec{0, {{kGrid, 10000}}}}, {{"ZZZZ001", 1}}},
                  ActivitySpec{4, "", {PhaseSpec{0, {{kGrid, 5000}}}}}})});
  f.act("AAAA002", {version({ActivitySpec{1, "FJPU", {PhaseSpec{0, {{kGrid, 8000}}}}}})});
  f.act("AAAA003", {version({ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, 6000}}}}}})});
  f.act("AAAA004", {version({ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, 4000}}}}}})});
  f.act("AGES001",
        {version({ActivitySpec{
            1, "", {PhaseSpec{0, {{kGrid, 1000}}, std::uint8_t{18}, std::uint8_t{65}}}}})});
  VersionSpec female = version({ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, 3000}}}}}});
  female.sex = Sex::kFemale;
  f.act("SEXF001", {female});
  VersionSpec ended = version({ActivitySpec{}});
  ended.end = d(2021, 1, 1);
  f.act("ENDS001", {ended});
  f.act("GRID001", {version({ActivitySpec{1, "", {PhaseSpec{0, {{4, 1000}}}}}})});
  f.act("NOAC001", {version({})});
  f.act("NOPH001", {version({ActivitySpec{1, "", {}}})});
  f.act("PHAS001", {version({ActivitySpec{
                       2, "", {PhaseSpec{2, {{kGrid, 700}}}, PhaseSpec{1, {{kGrid, 900}}}}}})});
  f.act("INCA001", {version({ActivitySpec{5, "", {PhaseSpec{0, {{kGrid, 100}}}}}})});
  f.act("INCB001", {version({ActivitySpec{6, "", {PhaseSpec{0, {{kGrid, 100}}}}}})});
  f.act("ZZZZ001",
        {version({ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, 2000}}}}}}, ActKind::kComplementary)});
  f.act("ZZZZ002",
        {version({ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, 2000}}}}}}, ActKind::kComplementary)});
  f.incompatible("INCB001", "INCA001");

  RuleTables& r = f.rules();
  const std::uint32_t rates[] = {1000, 500, 750, 1000};
  for (std::uint8_t code = 1; code <= 4; ++code) {
    r.association_rates[{official(code), kGrid}] = {always<std::uint32_t>(rates[code - 1])};
  }
  r.complementary_rates[kGrid] = {always<std::uint32_t>(800)};
  auto rate = [](std::uint32_t per_mille, std::int64_t amount) {
    return std::vector<ModifierRate>{
        ModifierRate{d(2020, 1, 1), std::nullopt, make_shared_text("m"), per_mille, amount}};
  };
  r.modifier_rates[{mc('F'), kGrid}] = rate(1200, 0);
  r.modifier_rates[{mc('J'), kGrid}] = rate(1000, 1500);
  r.modifier_rates[{mc('U'), kGrid}] = rate(1500, 0);
  r.modifier_rates[{mc('P'), kGrid}] = rate(1100, 0);
  r.modifier_rates[{mc('E'), kGrid}] = rate(1000, 100);
  r.modifier_combinations[{mc('F'), mc('J')}] = {DateSpan{d(2020, 1, 1), std::nullopt}};
  r.modifier_combinations[{mc('J'), mc('U')}] = {DateSpan{d(2020, 1, 1), d(2021, 1, 1)}};
  r.modifier_combinations[{mc('E'), mc('F')}] = {DateSpan{d(2020, 1, 1), std::nullopt}};
  r.modifier_age_limits[mc('E')] = {
      ModifierAgeLimit{d(2020, 1, 1), std::nullopt, std::nullopt, AgeBound{4, 2}}};
  r.modifier_once_per_claim[mc('U')] = {always<std::uint8_t>(1)};
  r.modifier_once_per_claim[mc('P')] = {always<std::uint8_t>(1)};
  r.modifier_once_per_claim[mc('J')] = {always<std::uint8_t>(0)};
  r.max_modifiers = {always<std::uint8_t>(2)};
  return f;
}

struct Coded {
  Coded(std::string c, std::string m = "", std::optional<std::uint8_t> a = {},
        std::optional<std::uint8_t> p = {}, std::optional<std::uint8_t> assoc = {},
        std::optional<LimbSide> s = {})
      : code(std::move(c)),
        modifiers(std::move(m)),
        activity(a),
        phase(p),
        association(assoc),
        side(s) {}
  std::string code;
  std::string modifiers;
  std::optional<std::uint8_t> activity;
  std::optional<std::uint8_t> phase;
  std::optional<std::uint8_t> association;  // official code
  std::optional<LimbSide> side;
};

BillingInput input_of(const std::vector<Coded>& acts, Date date = d(2024, 6, 1)) {
  BillingInput input;
  input.date = date;
  input.grid = kGrid;
  for (const Coded& c : acts) {
    CodedAct act{ac(c.code), {}, {}, {}, {}, c.side};
    if (c.activity) act.activity = activity(*c.activity);
    if (c.phase) act.phase = phase(*c.phase);
    if (c.association) act.association = official(*c.association);
    for (char m : c.modifiers) act.modifiers.push_back(mc(m));
    input.acts.push_back(act);
  }
  return input;
}

using Issues = std::vector<CodingIssue>;
CodingIssue plain(K kind) { return CodingIssue::of(kind); }

class CheckBilling : public ::testing::Test {
 protected:
  CheckBilling() : n(billing_fixture().build()) {}
  PricingResult price(const BillingInput& input) { return check_billing(n, input); }
  Nomenclature n;
};

TEST_F(CheckBilling, RaisesEveryIssueKindWithItsPayload) {
  struct Case {
    const char* name;
    BillingInput input;
    std::vector<Issues> line_issues;
    Issues claim_issues;
  };
  auto aged = [](BillingInput input, Date birth) {
    input.birth_date = birth;
    return input;
  };
  auto sexed = [](BillingInput input, Sex sex) {
    input.sex = sex;
    return input;
  };
  auto default_activity = [](BillingInput input, std::uint8_t a) {
    input.default_activity = activity(a);
    return input;
  };
  const std::vector<Case> cases = {
      {"not in reference", input_of({{"QQQQ999"}}), {{plain(K::kNotInReference)}}, {}},
      {"not in force", input_of({{"ENDS001"}}), {{plain(K::kNotInForce)}}, {}},
      {"no tariff in the grid", input_of({{"GRID001"}}), {{plain(K::kNoTariff)}}, {}},
      {"too young for the phase",
       aged(input_of({{"AGES001"}}), d(2006, 6, 2)),
       {{plain(K::kAgeRestricted)}},
       {}},
      {"too old for the phase",
       aged(input_of({{"AGES001"}}), d(1958, 5, 31)),
       {{plain(K::kAgeRestricted)}},
       {}},
      {"age bounds included", aged(input_of({{"AGES001"}}), d(2006, 6, 1)), {{}}, {}},
      {"birth after the date is not checked",
       aged(input_of({{"AGES001"}}), d(2030, 1, 1)),
       {{}},
       {}},
      {"other sex", sexed(input_of({{"SEXF001"}}), Sex::kMale), {{plain(K::kSexRestricted)}}, {}},
      {"same sex", sexed(input_of({{"SEXF001"}}), Sex::kFemale), {{}}, {}},
      {"named activity missing",
       input_of({{"AAAA001", "", 2}}),
       {{CodingIssue::activity_unavailable(activity(2))}},
       {}},
      {"no activity at all names the default",
       default_activity(input_of({{"NOAC001"}}), 4),
       {{CodingIssue::activity_unavailable(activity(4))}},
       {}},
      {"named phase missing",
       input_of({{"AAAA001", "", {}, 3}}),
       {{CodingIssue::phase_unavailable(phase(3))}},
       {}},
      {"no phase at all",
       input_of({{"NOPH001"}}),
       {{CodingIssue::phase_unavailable(phase(0))}},
       {}},
      {"modifier not allowed",
       input_of({{"AAAA003", "U"}}),
       {{CodingIssue::modifier(K::kModifierNotAllowed, mc('U'))}},
       {}},
      {"modifier age limit",
       aged(input_of({{"AAAA001", "E"}}), d(2019, 6, 1)),
       {{CodingIssue::modifier(K::kModifierAgeRestricted, mc('E'))}},
       {}},
      {"modifier age limit not computable",
       aged(input_of({{"AAAA001", "E"}}), d(2024, 6, 2)),
       {{CodingIssue::modifier(K::kModifierAgeRestricted, mc('E'))}},
       {}},
      {"modifier age limit met", aged(input_of({{"AAAA001", "E"}}), d(2019, 6, 2)), {{}}, {}},
      {"too many modifiers and forbidden pairs",
       input_of({{"AAAA001", "UJF"}}),
       {{CodingIssue::incompatible_modifiers(mc('F'), mc('U')),
         CodingIssue::incompatible_modifiers(mc('J'), mc('U')),
         CodingIssue::too_many_modifiers(2)}},
       {}},
      {"once-per-claim modifier on two acts",
       input_of({{"AAAA001", "U"}, {"AAAA002", "U"}}),
       {{}, {}},
       {CodingIssue::modifier(K::kModifierOncePerClaim, mc('U'))}},
      {"flag 0 allows a modifier on two acts",
       input_of({{"AAAA001", "J"}, {"AAAA002", "J"}}),
       {{}, {}},
       {}},
      {"once-per-claim modifiers across acts",
       input_of({{"AAAA001", "U"}, {"AAAA002", "P"}}),
       {{}, {}},
       {CodingIssue::incompatible_modifiers(mc('P'), mc('U'))}},
      {"incompatible acts",
       input_of({{"INCB001"}, {"INCA001"}}),
       {{}, {}},
       {CodingIssue::incompatible_acts(ac("INCA001"), ac("INCB001"))}},
      {"complementary without its main act",
       input_of({{"AAAA001"}, {"ZZZZ002"}}),
       {{}, {plain(K::kComplementaryWithoutMain)}},
       {}},
      {"complementary admitted by its main act",
       input_of({{"AAAA001"}, {"ZZZZ001"}}),
       {{}, {}},
       {}},
      {"third act excluded by association",
       input_of({{"AAAA003"}, {"AAAA004"}, {"AAAA002"}}),
       {{}, {plain(K::kExcludedByAssociation)}, {}},
       {}},
      {"two explicit principals",
       input_of({{"AAAA003", "", {}, {}, 1}, {"AAAA004", "", {}, {}, 1}}),
       {{}, {plain(K::kDuplicatePrincipal)}},
       {}},
      {"association code without a rate",
       input_of({{"AAAA003", "", {}, {}, 5}}),
       {{CodingIssue::no_association_rate(official(5))}},
       {}},
  };
  for (const Case& c : cases) {
    const PricingResult result = price(c.input);
    ASSERT_EQ(result.lines.size(), c.line_issues.size()) << c.name;
    for (std::size_t i = 0; i < result.lines.size(); ++i) {
      EXPECT_EQ(result.lines[i].issues, c.line_issues[i]) << c.name << ", line " << i;
    }
    EXPECT_EQ(result.issues, c.claim_issues) << c.name;
  }
}

TEST_F(CheckBilling, HistoryGuard) {
  const PricingResult before = price(input_of({{"AAAA001", "F"}}, d(2019, 12, 31)));
  EXPECT_EQ(before.issues, Issues{CodingIssue::outside_history(d(2020, 1, 1))});
  ASSERT_EQ(before.lines.size(), 1u);
  EXPECT_TRUE(before.lines[0].issues.empty());
  EXPECT_FALSE(before.lines[0].billable);
  EXPECT_FALSE(before.lines[0].kind.has_value());
  EXPECT_TRUE(before.lines[0].charges.empty());
  EXPECT_EQ(before.total, 0);
  const PricingResult on = price(input_of({{"AAAA001"}}, d(2020, 1, 1)));
  EXPECT_TRUE(on.issues.empty());
  EXPECT_EQ(on.total, 10000);
}

TEST_F(CheckBilling, PricesAssociationsAndModifiers) {
  struct Case {
    const char* name;
    BillingInput input;
    std::vector<std::int64_t> amounts;               // -1: not billable
    std::vector<std::optional<std::uint8_t>> codes;  // official association codes
    std::int64_t total;
  };
  using L = LimbSide;
  const std::vector<Case> cases = {
      {"lone act", input_of({{"AAAA001"}}), {10000}, {std::nullopt}, 10000},
      {"rate modifier", input_of({{"AAAA001", "F"}}), {12000}, {std::nullopt}, 12000},
      {"same modifier twice counts once",
       input_of({{"AAAA001", "FF"}}),
       {12000},
       {std::nullopt},
       12000},
      {"flat modifier", input_of({{"AAAA002", "J"}}), {9500}, {std::nullopt}, 9500},
      {"rate and flat together", input_of({{"AAAA001", "FJ"}}), {13500}, {std::nullopt}, 13500},
      {"two acts: dearer principal, other half",
       input_of({{"AAAA003"}, {"AAAA002"}}),
       {3000, 8000},
       {2, 1},
       11000},
      {"same act on both sides: principal and three quarters",
       input_of({{"AAAA003", "", {}, {}, {}, L::kLeft}, {"AAAA003", "", {}, {}, {}, L::kRight}}),
       {6000, 4500},
       {1, 3},
       10500},
      {"same side twice: principal and half",
       input_of({{"AAAA003", "", {}, {}, {}, L::kLeft}, {"AAAA004", "", {}, {}, {}, L::kLeft}}),
       {6000, 2000},
       {1, 2},
       8000},
      {"third act on the other side still gets three quarters",
       input_of({{"AAAA002", "", {}, {}, {}, L::kLeft},
                 {"AAAA003", "", {}, {}, {}, L::kLeft},
                 {"AAAA004", "", {}, {}, {}, L::kRight}}),
       {8000, 3000, 3000},
       {1, 2, 3},
       14000},
      {"explicit principal leaves the others half then excluded",
       input_of({{"AAAA004", "", {}, {}, 1}, {"AAAA002"}, {"AAAA003"}}),
       {4000, 4000, -1},
       {1, 2, std::nullopt},
       8000},
      {"explicit three quarters closes it for the others",
       input_of({{"AAAA004", "", {}, {}, 3, L::kLeft},
                 {"AAAA002", "", {}, {}, {}, L::kRight},
                 {"AAAA003", "", {}, {}, {}, L::kRight}}),
       {3000, 8000, 3000},
       {3, 1, 2},
       14000},
      {"lone act coded half", input_of({{"AAAA001", "", {}, {}, 2}}), {5000}, {2}, 5000},
      {"complementary act at the complementary rate",
       input_of({{"AAAA001"}, {"ZZZZ001"}}),
       {10000, 1600},
       {1, 1},
       11600},
      {"activities are associated separately",
       input_of({{"AAAA001", "", 4}, {"AAAA002"}}),
       {5000, 8000},
       {std::nullopt, std::nullopt},
       13000},
      {"named phase of a later activity",
       input_of({{"PHAS001", "", 2, 1}}),
       {900},
       {std::nullopt},
       900},
      {"default phase is the first listed without phase 0",
       input_of({{"PHAS001", "", 2}}),
       {700},
       {std::nullopt},
       700},
  };
  for (const Case& c : cases) {
    const PricingResult result = price(c.input);
    ASSERT_EQ(result.lines.size(), c.amounts.size()) << c.name;
    for (std::size_t i = 0; i < c.amounts.size(); ++i) {
      const PricedLine& line = result.lines[i];
      if (c.amounts[i] < 0) {
        EXPECT_FALSE(line.billable) << c.name << ", line " << i;
      } else {
        EXPECT_TRUE(line.billable) << c.name << ", line " << i;
        EXPECT_EQ(line.amount, c.amounts[i]) << c.name << ", line " << i;
      }
      std::optional<std::uint8_t> got;
      if (line.association) got = line.association->official();
      EXPECT_EQ(got, c.codes[i]) << c.name << ", line " << i;
    }
    EXPECT_EQ(result.total, c.total) << c.name;
  }
}

TEST_F(CheckBilling, FillsTheLineRecord) {
  const PricingResult result =
      price(input_of({{"AAAA001", "KF"}, {"AAAA002", "", {}, {}, 2}, {"ZZZZ001"}}));
  ASSERT_EQ(result.lines.size(), 3u);
  const PricedLine& first = result.lines[0];
  EXPECT_EQ(first.kind, ActKind::kProcedure);
  EXPECT_EQ(first.activity, activity(1));
  EXPECT_EQ(first.phase, phase(0));
  EXPECT_EQ(first.base_amount, 10000);
  EXPECT_EQ(first.charges, (std::vector<ModifierCharge>{{mc('F'), 0, 1200}, {mc('K'), 0, 1000}}))
      << "ascending; K has no rate and counts as no pricing modifier";
  EXPECT_EQ(first.issues, Issues{CodingIssue::incompatible_modifiers(mc('F'), mc('K'))});
  EXPECT_EQ(first.association, official(1));
  EXPECT_TRUE(first.association_derived);
  EXPECT_EQ(first.association_rate, 1000u);
  const PricedLine& second = result.lines[1];
  EXPECT_EQ(second.association, official(2));
  EXPECT_FALSE(second.association_derived);
  EXPECT_EQ(second.association_rate, 500u);
  EXPECT_EQ(second.amount, 4000);
  EXPECT_EQ(result.lines[2].kind, ActKind::kComplementary);
  EXPECT_EQ(result.lines[2].association_rate, 800u);
  EXPECT_EQ(result.date, d(2024, 6, 1));
  EXPECT_EQ(result.grid, kGrid);
  EXPECT_EQ(result.total, 12000 + 4000 + 1600);

  const PricingResult empty = price(input_of({}));
  EXPECT_TRUE(empty.lines.empty());
  EXPECT_TRUE(empty.issues.empty());
  EXPECT_EQ(empty.total, 0);

  const PricingResult missing = price(input_of({{"QQQQ999"}}));
  EXPECT_FALSE(missing.lines[0].kind.has_value());
  EXPECT_TRUE(missing.lines[0].association_derived);
  EXPECT_EQ(missing.lines[0].association_rate, 0u);
}

TEST_F(CheckBilling, ActCodedTwiceIsNeverIncompatibleWithItself) {
  NomenclatureFixture f = billing_fixture();
  f.incompatible("AAAA003", "AAAA003");
  const Nomenclature self = f.build();
  const PricingResult result = check_billing(self, input_of({{"AAAA003"}, {"AAAA003"}}));
  EXPECT_EQ(result.lines.size(), 2u);
  EXPECT_TRUE(result.issues.empty());
}

TEST(BillingIssueKind, WireOrderAndNames) {
  EXPECT_EQ(static_cast<int>(K::kProfileMissing), 0);
  EXPECT_EQ(static_cast<int>(K::kNoAssociationRate), 18);
  EXPECT_EQ(billing_issue_kind_name(K::kComplementaryWithoutMain), "complementaryWithoutMain");
  EXPECT_EQ(billing_issue_kind_name(K::kProfileMissing), "profileMissing");
}

}  // namespace
}  // namespace ccam
