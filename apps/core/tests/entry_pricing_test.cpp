// The pricing of a stored procedure's acts over a real session: codes from
// the act catalog, sides of bilateral procedures, the total and the payment
// summary, the compliance findings, and the walk over the coded acts.
#include "modules/procedure_log/application/entry_pricing.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ccam/queries/billing_profile.h"
#include "entry_fixture.h"
#include "modules/procedure_log/application/coded_acts.h"
#include "modules/procedure_log/domain/compliance_findings.h"
#include "reference_fixture.h"
#include "rules_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

using ccam::fixture::ActivitySpec;
using ccam::fixture::always;
using ccam::fixture::NomenclatureFixture;
using ccam::fixture::official;
using ccam::fixture::PhaseSpec;
using ccam::fixture::VersionSpec;
using core::testing::ReferenceSession;
using testing::id;
using testing::item;
using testing::payment;
using testing::ymd;

constexpr std::uint16_t kGrid = 7;
// Adding any positive amount to this one overflows, which is what the saturation cases rely on.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
const BillingProfile kSectorOne{Specialty::surgeryObstetrics, ConventionSector::one,
                                PracticeOption::none};
// Differs from kSectorOne in the sector alone, so a difference in findings between the two comes
// from the sector.
const BillingProfile kSectorTwo{Specialty::surgeryObstetrics, ConventionSector::two,
                                PracticeOption::none};

// Catalog items: 1 AAAA001 (100.00), 2 AAAA002 (80.00), 3 HUGE001 (the
// largest amount), 4 an item without code, 5 an unknown code, 6 ENDS001
// (ended in 2021); id 9 is in no catalog.
NomenclatureFixture entry_fixture() {
  NomenclatureFixture f;
  f.version_date(ccam::make_date(2027, 1, 1));
  f.chapter(1, std::nullopt, "19").chapter(2, 1, "19.02").chapter(3, 2, "19.02.03");
  VersionSpec main;
  main.label = "acte principal";
  // The link to ZZZZ001 is what later makes the pricing of AAAA001 suggest that supplement.
  main.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, 10000}}}}, {{"ZZZZ001", 1}}}};
  f.act("AAAA001", {main});
  f.priced("AAAA002", "second acte", 8000, ccam::ActKind::kProcedure, kGrid);
  f.priced("AAAA003", "troisième acte", 6000, ccam::ActKind::kProcedure, kGrid);
  f.priced("HUGE001", "acte hors norme", kMax, ccam::ActKind::kProcedure, kGrid);
  VersionSpec ended;
  // Ends well before the procedures' date of 1 June 2026, so the code is known but no longer in
  // force.
  ended.end = ccam::make_date(2021, 1, 1);
  ended.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, 100}}}}}};
  f.act("ENDS001", {ended});
  VersionSpec supplement;
  supplement.kind = ccam::ActKind::kComplementary;
  supplement.chapter = 3;
  supplement.label = "supplément";
  supplement.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, 2000}}}}}};
  f.act("ZZZZ001", {supplement});
  ccam::RuleTables& r = f.rules();
  r.grid_assignments[{32, ccam::kAllBeneficiariesContext}] = {always<std::uint16_t>(kGrid)};
  r.grid_assignments[{42, ccam::kAllBeneficiariesContext}] = {always<std::uint16_t>(kGrid)};
  // Rates are in thousandths: 1000 pays an act in full, 500 pays half.
  const std::uint32_t rates[] = {1000, 500, 750, 1000};
  for (std::uint8_t code = 1; code <= 4; ++code) {
    // Association codes start at 1 and the array at 0, hence the shift: code 2 reads rates[1], the
    // half rate.
    r.association_rates[{official(code), kGrid}] = {always<std::uint32_t>(rates[code - 1])};
  }
  r.complementary_rates[kGrid] = {always<std::uint32_t>(800)};
  return f;
}

CatalogIndex catalog() {
  // An item's code is taken as it stands: id 5 keeps QQQQ999 although the nomenclature has no such
  // act. Id 7 (60.00) serves as the third act that association excludes.
  return index_catalog_items({item(id(1), CatalogKind::codification, "Acte 1", "AAAA001"),
                              item(id(2), CatalogKind::codification, "Acte 2", "AAAA002"),
                              item(id(3), CatalogKind::codification, "Énorme", "HUGE001"),
                              item(id(4), CatalogKind::codification, "Sans code"),
                              item(id(5), CatalogKind::codification, "Inconnu", "QQQQ999"),
                              item(id(6), CatalogKind::codification, "Fini", "ENDS001"),
                              item(id(7), CatalogKind::codification, "Acte 3", "AAAA003")});
}

// Sets the item and the side only. The act's other choices stay at their defaults and are left to
// the pricing.
EntryAct billed(std::uint8_t item_id, std::optional<LimbSide> side = std::nullopt) {
  EntryAct act;
  act.codification_id = id(item_id);
  act.side = side;
  return act;
}

EntryContent procedure(std::vector<EntryAct> acts) {
  EntryContent content;
  // The date decides which versions apply: AAAA001 is in force on it, ENDS001 is not.
  content.surgery_date = ymd(2026, 6, 1);
  content.acts = std::move(acts);
  return content;
}

// Gives each test its own session, loaded with the small nomenclature above, and its own catalog
// index. Amounts in the tests can therefore be worked out from entry_fixture() alone.
class EntryPricingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.store_nomenclature(entry_fixture().build());
    // Checks that the stored nomenclature has replaced the built-in one, whose prices are
    // different. A fatal failure in SetUp keeps the test body from running, so no test goes on
    // with the wrong tables.
    ASSERT_FALSE(session_.reference().reference_info().builtin);
  }
  // Leaving out the profile means sector one. To price without any profile, std::nullopt has to be
  // passed explicitly.
  EntryPricing price(const EntryContent& content,
                     std::optional<BillingProfile> profile = kSectorOne) {
    return price_entry_acts(PricingContext{catalogs_, session_.reference(), profile}, content);
  }

  ReferenceSession session_;
  CatalogIndex catalogs_ = catalog();
};

TEST_F(EntryPricingTest, CodesFromTheCatalogAndTotalOfTheBillableLines) {
  struct Case {
    const char* name;
    std::vector<EntryAct> acts;
    std::vector<std::optional<std::string>> codes;
    std::vector<bool> billable;
    std::int64_t total;
    bool priced;
  };
  // The half-rate total is 10000 + 8000 × 500 / 1000 = 14000. A third act at 6000 is excluded by
  // association: it adds nothing, yet the procedure still counts as priced. An act with no code or
  // an unknown one does clear that flag, even when other acts have an amount. In the last case the
  // first act alone reaches kMax, so the sum stops there instead of overflowing.
  const Case cases[] = {
      {"no act", {}, {}, {}, 0, true},
      {"one act", {billed(1)}, {"AAAA001"}, {true}, 10000, true},
      {"second act at half rate",
       {billed(1), billed(2)},
       {"AAAA001", "AAAA002"},
       {true, true},
       14000,
       true},
      // The acts without code are not sent: the coded one is priced alone.
      {"item missing from the index and item without code",
       {billed(9), billed(2), billed(4)},
       {std::nullopt, "AAAA002", std::nullopt},
       {false, true, false},
       8000,
       false},
      {"unknown code", {billed(5)}, {"QQQQ999"}, {false}, 0, false},
      {"a third act excluded by association leaves the procedure priced",
       {billed(1), billed(2), billed(7)},
       {"AAAA001", "AAAA002", "AAAA003"},
       {true, true, false},
       14000,
       true},
      {"the total saturates",
       {billed(3), billed(3)},
       {"HUGE001", "HUGE001"},
       {true, true},
       kMax,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EntryPricing pricing = price(procedure(c.acts));
    // There is one line per act, in the order of the acts, including those that cannot be priced.
    // The loop below indexes all the lists by act, so codes and billable need as many entries as
    // acts.
    ASSERT_EQ(pricing.lines.size(), c.acts.size());
    for (std::size_t i = 0; i < c.acts.size(); ++i) {
      EXPECT_EQ(pricing.lines[i].code, c.codes[i]) << i;
      EXPECT_EQ(pricing.lines[i].codification_id, c.acts[i].codification_id) << i;
      EXPECT_EQ(pricing.lines[i].priced.billable, c.billable[i]) << i;
      // An act without code takes no part in the pricing, so its line has to be filled in
      // separately and still say why it has no amount.
      if (!c.codes[i]) {
        EXPECT_EQ(pricing.lines[i].priced.issues,
                  (std::vector<PricingIssue>{{BillingIssueKind::notInReference, {}, {}, {}, {}}}));
        EXPECT_FALSE(pricing.lines[i].priced.in_reference);
      }
    }
    // The total covers the billable lines even when the procedure is not fully priced: with two
    // acts lacking a code it is still 8000, and only the flag below tells that it is incomplete.
    EXPECT_EQ(pricing.total, c.total);
    EXPECT_EQ(pricing.payments.priced, c.priced);
    if (c.priced) {
      EXPECT_EQ(pricing.payments.ccam_cents, c.total);
    }
    EXPECT_EQ(pricing.grid, (TariffGrid{kGrid, "7"}));
  }
}

// A side is worked out only when the procedure is bilateral and the item is billed exactly twice.
// An act then keeps its own side, or takes the one opposite to its twin's, or, when neither has
// one, left for the first and right for the second.
TEST_F(EntryPricingTest, SidesOfABilateralProcedure) {
  using L = LimbSide;
  struct Case {
    const char* name;
    std::optional<Laterality> laterality;
    std::vector<EntryAct> acts;
    std::vector<std::optional<LimbSide>> sides;
  };
  // Billed three times without sides, no act can be matched with a twin, so none gets a side.
  // Right, right stays as entered, unlike in normalize_surgery_sides, which would turn the second
  // to left. When the procedure is not bilateral, a side stored on the act is ignored.
  const Case cases[] = {
      {"twice without sides", Laterality::bilateral, {billed(1), billed(1)}, {L::left, L::right}},
      {"three times",
       Laterality::bilateral,
       {billed(1), billed(1), billed(1)},
       {std::nullopt, std::nullopt, std::nullopt}},
      {"twin on the left",
       Laterality::bilateral,
       {billed(1, L::left), billed(1)},
       {L::left, L::right}},
      {"twin on the right, listed second",
       Laterality::bilateral,
       {billed(1), billed(1, L::right)},
       {L::left, L::right}},
      {"own side kept",
       Laterality::bilateral,
       {billed(1, L::right), billed(1, L::right)},
       {L::right, L::right}},
      {"once", Laterality::bilateral, {billed(1), billed(2)}, {std::nullopt, std::nullopt}},
      {"not bilateral", Laterality::left, {billed(1, L::left)}, {std::nullopt}},
      {"no laterality",
       std::nullopt,
       {billed(1, L::left), billed(1)},
       {std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryContent content = procedure(c.acts);
    content.laterality = c.laterality;
    // Sides do not depend on the tariff, so they must come out the same when there is no profile
    // and no amount is computed.
    for (const std::optional<BillingProfile>& profile :
         {std::optional<BillingProfile>(kSectorOne), std::optional<BillingProfile>()}) {
      const EntryPricing pricing = price(content, profile);
      ASSERT_EQ(pricing.lines.size(), c.sides.size());
      for (std::size_t i = 0; i < c.sides.size(); ++i)
        EXPECT_EQ(pricing.lines[i].side, c.sides[i]) << i;
    }
  }
}

// Without a profile there is no grid to price in. What remains is whether each act is in force on
// the procedure's date, the payments received, and the one compliance rule that needs no sector.
TEST_F(EntryPricingTest, WithoutProfileOnlyTheActsInForceAndTheEstimateRule) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> over_fee;
    bool estimate_given;
    std::vector<ComplianceFinding> findings;
  };
  // The rule starts at exactly 7000 cents, so 6999 gives nothing. Handing over the estimate does
  // not remove the finding, it lowers it from warning to info.
  const Case cases[] = {
      {"no over-fee", std::nullopt, false, {}},
      {"6999", 6999, false, {}},
      {"7000", 7000, false, {{ComplianceRule::writtenEstimate, ComplianceSeverity::warning, 7000}}},
      {"7000 with the estimate",
       7000,
       true,
       {{ComplianceRule::writtenEstimate, ComplianceSeverity::info, 7000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryContent content = procedure({billed(1), billed(6), billed(5), billed(4)});
    content.over_fee = c.over_fee;
    content.estimate_given = c.estimate_given;
    // Money received is counted whether or not the acts can be priced.
    content.payments = {payment(3000, PaymentKind::overFee)};
    const EntryPricing pricing = price(content, std::nullopt);
    EXPECT_EQ(pricing.findings, c.findings);
    // No value rather than 0: an amount of 0 would look like a computed result.
    EXPECT_EQ(pricing.total, std::nullopt);
    EXPECT_EQ(pricing.grid, std::nullopt);
    EXPECT_EQ(pricing.issues,
              (std::vector<PricingIssue>{{BillingIssueKind::profileMissing, {}, {}, {}, {}}}));
    EXPECT_FALSE(pricing.payments.priced);
    EXPECT_EQ(pricing.payments.received_cents, 3000);
    ASSERT_EQ(pricing.lines.size(), 4u);
    // In the order billed above: in force, ended in 2021, unknown code, no code.
    const bool in_force[] = {true, false, false, false};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(pricing.lines[i].priced.in_reference, in_force[i]) << i;
      // The missing profile is reported once for the procedure and not on each line. Even the act
      // without code has no issue here, whereas with a profile it carries notInReference.
      EXPECT_TRUE(pricing.lines[i].priced.issues.empty()) << i;
      EXPECT_FALSE(pricing.lines[i].priced.billable) << i;
      EXPECT_EQ(pricing.lines[i].priced.final_amount, 0) << i;
    }
  }
}

// Prices the same act before and after the dismissal, so the empty list can only come from the
// dismissal and not from a lost link in the fixture.
TEST_F(EntryPricingTest, DismissedSuggestionsStayDismissed) {
  EntryContent content = procedure({billed(1)});
  ASSERT_EQ(price(content).lines[0].priced.suggestions,
            (std::vector<ActSuggestion>{{"ZZZZ001", "supplément"}}));
  content.dismissed_suggestions = {"ZZZZ001"};
  EXPECT_TRUE(price(content).lines[0].priced.suggestions.empty());
}

TEST_F(EntryPricingTest, FindingsUseTheTotal) {
  EntryContent content = procedure({billed(1)});
  content.over_fee = 15000;
  content.estimate_given = true;
  // The act brings the total to 10000, and an over-fee of 15000 is 150 % of it, just enough for
  // the first finding. The content holds no total, so this shows that the computed one is handed
  // on to the compliance rules.
  EXPECT_EQ(price(content, kSectorTwo).findings,
            (std::vector<ComplianceFinding>{
                {ComplianceRule::overFeeAboveReference, ComplianceSeverity::info, 15000},
                {ComplianceRule::writtenEstimate, ComplianceSeverity::info, 7000}}));
}

// On the shipped data a sector-1 surgeon's procedure is priced in grid 3
// and its payment summary counts the CCAM amount; a non-contracted
// surgeon's has no grid: its acts carry noTariff and its summary no CCAM
// amount (the procedure's total stays the plain sum, 0).
TEST(EntryPricingShipped, AProcedureOnTheShippedDataIsPricedInTheProfilesGrid) {
  ReferenceSession session;
  const CatalogIndex catalogs =
      index_catalog_items({item(id(1), CatalogKind::codification, "Arthroscopie", "NFFC004")});
  EntryContent content = procedure({billed(1)});
  content.over_fee = 5000;

  const EntryPricing pricing =
      price_entry_acts(PricingContext{catalogs, session.reference(), kSectorOne}, content);
  ASSERT_TRUE(pricing.grid.has_value());
  EXPECT_EQ(pricing.grid->code, 3);
  // This amount and the grid come from the shipped tables on the procedure's date, so an update of
  // that data may call for new figures here.
  EXPECT_EQ(pricing.total, 19953);
  ASSERT_EQ(pricing.lines.size(), 1u);
  EXPECT_EQ(pricing.lines[0].priced.issues, std::vector<PricingIssue>{});
  EXPECT_EQ(pricing.lines[0].priced.base_amount, 19953);
  const PaymentSummary summary = payment_summary(pricing.payments);
  EXPECT_EQ(summary.ccam_total, 19953);
  // The CCAM amount plus the over-fee, 19953 + 5000. No payment was received, so the balance is
  // the same sum.
  EXPECT_EQ(summary.total, 24953);
  EXPECT_EQ(summary.balance, 24953);

  const BillingProfile not_contracted{Specialty::surgeryObstetrics, ConventionSector::notContracted,
                                      PracticeOption::none};
  const EntryPricing unpriced =
      price_entry_acts(PricingContext{catalogs, session.reference(), not_contracted}, content);
  EXPECT_EQ(unpriced.grid, std::nullopt);
  // With a profile but no grid the total is 0, while without a profile there is no total at all.
  // Code that reads the total must keep the two cases apart.
  EXPECT_EQ(unpriced.total, 0);
  ASSERT_EQ(unpriced.lines.size(), 1u);
  EXPECT_EQ(unpriced.lines[0].priced.issues,
            (std::vector<PricingIssue>{{BillingIssueKind::noTariff, {}, {}, {}, {}}}));
  const PaymentSummary none = payment_summary(unpriced.payments);
  EXPECT_EQ(none.ccam_total, std::nullopt);
  EXPECT_EQ(none.total, std::nullopt);
  EXPECT_EQ(none.balance, std::nullopt);
  // The over-fee is what the surgeon entered and needs no tariff, so it stays in the summary when
  // the other amounts are missing.
  EXPECT_EQ(none.over_fee, 5000);
}

// The three lists are read side by side, one entry per act. Each call moves the cursor past the
// entry it returns, so the order of the calls below is part of the test.
TEST(CodedActs, WalkSkipsTheLinesWithoutCode) {
  const std::vector<EntryAct> acts = {
      billed(1), {id(2), 4, 1, {'J'}, AssociationCode::half, LimbSide::left}, billed(3), billed(4)};
  const std::vector<std::optional<std::string>> codes = {std::nullopt, "AAAA002", std::nullopt,
                                                         "AAAA004"};
  // The second act says left itself but right here. The walk must return right, as the side worked
  // out for the whole procedure replaces the one stored on the act.
  const std::vector<std::optional<LimbSide>> sides = {std::nullopt, LimbSide::right, std::nullopt,
                                                      std::nullopt};
  CodedActCursor cursor{acts, codes, sides};
  auto first = next_coded_act(cursor);
  ASSERT_TRUE(first);
  // The number is the act's place in the full list, not its rank among the coded ones, so a result
  // can be put back on the right line.
  EXPECT_EQ(first->line, 1u);
  EXPECT_EQ(first->act, (PricingAct{"AAAA002", {'J'}, 4, 1, 1, LimbSide::right}));
  auto second = next_coded_act(cursor);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->line, 3u);
  EXPECT_EQ(second->act.code, "AAAA004");
  EXPECT_EQ(next_coded_act(cursor), std::nullopt);
  // Asked again on purpose: a finished cursor must go on answering with nothing and not read past
  // the end of the lists.
  EXPECT_EQ(next_coded_act(cursor), std::nullopt);
}

// Calls the rules directly with a given total, so sectors, reasons and limits can be tried without
// pricing any act.
TEST(ComplianceFindings, RulesBySectorReasonAndAmount) {
  using R = ComplianceRule;
  using S = ComplianceSeverity;
  struct Case {
    const char* name;
    std::optional<BillingProfile> profile;
    std::optional<std::int64_t> over_fee;
    Beneficiary beneficiary;
    bool emergency;
    std::optional<OverFeeReason> reason;
    bool estimate;
    std::int64_t total;
    std::vector<ComplianceFinding> expected;
  };
  const BillingProfile not_contracted{Specialty::surgeryObstetrics, ConventionSector::notContracted,
                                      PracticeOption::none};
  const BillingProfile permanent{Specialty::surgeryObstetrics,
                                 ConventionSector::onePermanentOverfee, PracticeOption::none};
  // An over-fee that is missing or 0 gives no finding, even for a C2S patient in an emergency. No
  // profile and a non-contracted surgeon both leave the estimate rule alone. Findings come out by
  // severity, danger before warning before info, so the estimate rule changes place when the
  // estimate is given. A patient's requirement lifts the C2S finding. The comparison with the
  // total needs at least 150 %: 15000 against 10000 counts, 14999 does not, and a total of 0 skips
  // it. With kMax against 1, the percentage itself would not fit in 64 bits.
  const Case cases[] = {
      {"no over-fee",
       kSectorOne,
       std::nullopt,
       Beneficiary::c2S,
       true,
       std::nullopt,
       false,
       100,
       {}},
      {"over-fee 0", kSectorOne, 0, Beneficiary::c2S, true, std::nullopt, false, 100, {}},
      {"no profile, 8000 without estimate",
       std::nullopt,
       8000,
       Beneficiary::c2S,
       true,
       std::nullopt,
       false,
       100,
       {{R::writtenEstimate, S::warning, 7000}}},
      {"not contracted: the estimate only",
       not_contracted,
       9000,
       Beneficiary::c2S,
       true,
       OverFeeReason::freeFees,
       false,
       100,
       {{R::writtenEstimate, S::warning, 7000}}},
      {"sector one, C2S, emergency, no reason",
       kSectorOne,
       9000,
       Beneficiary::c2S,
       true,
       std::nullopt,
       false,
       100,
       {{R::overFeeOnC2S, S::danger, {}},
        {R::overFeeInEmergency, S::danger, {}},
        {R::reasonMissingInSector1, S::warning, {}},
        {R::writtenEstimate, S::warning, 7000}}},
      {"sector one, free fees",
       kSectorOne,
       100,
       Beneficiary::standard,
       false,
       OverFeeReason::freeFees,
       false,
       100,
       {{R::freeFeesInSector1, S::danger, {}}}},
      {"sector one, outside the care pathway, never above the reference",
       kSectorOne,
       5000,
       Beneficiary::standard,
       false,
       OverFeeReason::outsideCarePathway,
       false,
       100,
       {{R::outsideCarePathway, S::info, 175}}},
      {"C2S with the patient's requirement",
       kSectorOne,
       100,
       Beneficiary::c2S,
       false,
       OverFeeReason::patientRequirement,
       false,
       100,
       {{R::particularRequirement, S::info, {}}}},
      {"sector two, 150 %, estimate given",
       kSectorTwo,
       15000,
       Beneficiary::standard,
       false,
       std::nullopt,
       true,
       10000,
       {{R::overFeeAboveReference, S::info, 15000}, {R::writtenEstimate, S::info, 7000}}},
      {"sector two, 150 %, no estimate",
       kSectorTwo,
       15000,
       Beneficiary::standard,
       false,
       std::nullopt,
       false,
       10000,
       {{R::writtenEstimate, S::warning, 7000}, {R::overFeeAboveReference, S::info, 15000}}},
      {"sector two, 149.99 %",
       kSectorTwo,
       14999,
       Beneficiary::standard,
       false,
       std::nullopt,
       true,
       10000,
       {{R::writtenEstimate, S::info, 7000}}},
      {"sector two, no total",
       kSectorTwo,
       14999,
       Beneficiary::standard,
       false,
       std::nullopt,
       true,
       0,
       {{R::writtenEstimate, S::info, 7000}}},
      {"permanent over-fee, patient's requirement, the largest amounts",
       permanent,
       kMax,
       Beneficiary::standard,
       false,
       OverFeeReason::patientRequirement,
       false,
       1,
       {{R::writtenEstimate, S::warning, 7000},
        {R::particularRequirement, S::info, {}},
        {R::overFeeAboveReference, S::info, kMax}}},
      {"6999: no estimate",
       std::nullopt,
       6999,
       Beneficiary::standard,
       false,
       std::nullopt,
       false,
       0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Acts and dates stay empty: the rules take the amount of the acts from the total argument and
    // not from the content.
    EntryContent content;
    content.over_fee = c.over_fee;
    content.beneficiary = c.beneficiary;
    content.emergency = c.emergency;
    content.over_fee_reason = c.reason;
    content.estimate_given = c.estimate;
    EXPECT_EQ(compliance_findings(c.profile, content, true, c.total), c.expected);
  }
  EntryContent content;
  content.over_fee = 15000;
  // The same figures gave two findings in the table above. With false as third argument the total
  // of 10000 is not relied on, so the comparison with it drops out and only the estimate rule is
  // left.
  EXPECT_EQ(compliance_findings(kSectorTwo, content, false, 10000),
            (std::vector<ComplianceFinding>{{R::writtenEstimate, S::warning, 7000}}));
}

}  // namespace
}  // namespace tavrel::core::procedure_log
