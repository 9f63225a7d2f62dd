// The quote of a procedure being edited and the billing simulation, as the
// bridge calls them, on the process-wide core state: a session over a fresh
// data directory whose stored nomenclature is the pricing fixture (dated
// after the shipped one) with a few acts of the shipped companion table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/billing.h"
#include "ccam/storage/nomenclature_snapshot.h"
#include "entry_fixture.h"
#include "foundation/storage/sealed_store.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/infrastructure/ccam/stored_ccam_reference.h"
#include "pricing_fixture.h"
#include "session_fixture.h"

namespace tavrel::core::billing {
namespace {

using procedure_log::BillingIssueKind;
using procedure_log::BillingProfile;
using procedure_log::CodingVerdict;
using procedure_log::LimbSide;
using procedure_log::SimulatedActInput;
using procedure_log::SimulationInput;
using procedure_log::SimulationResult;
using procedure_log::testing::ActivitySpec;
using procedure_log::testing::kGrid;
using procedure_log::testing::kSurgeon;
using procedure_log::testing::PhaseSpec;
using procedure_log::testing::VersionSpec;

// The companion table ships ALQP003 with ALQP006, ZFQP003, AMQP012, ALQP005
// and AMQP014, in that order. Here AMQP012 is a surgery supplement that
// ALQP003's activity lists, so the reminders suggest it on its line.
ccam::fixture::NomenclatureFixture quote_fixture() {
  ccam::fixture::NomenclatureFixture f = procedure_log::testing::pricing_fixture();
  // Builds a version with a single activity 1 and a single phase 0, priced in cents on kGrid. The
  // optional list names the acts, with their activity, that may be billed alongside.
  const auto plain = [](std::int64_t cents, ActivitySpec::Associated associated = {}) {
    VersionSpec v;
    v.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, cents}}}}, std::move(associated)}};
    return v;
  };
  f.act("ALQP003", {plain(5000, {{"AMQP012", 1}})});
  VersionSpec supplement = plain(700);
  // The kind and the chapter together make this act a supplement; the association listed on
  // ALQP003 above is what ties it to that act.
  supplement.kind = ccam::ActKind::kComplementary;
  supplement.chapter = 3;
  f.act("AMQP012", {supplement});
  for (const char* code : {"ALQP006", "ZFQP003", "ALQP005", "AMQP014"}) f.act(code, {plain(1000)});
  return f;
}

core::CalendarDate day(int y, unsigned m, unsigned d) { return {y, m, d}; }

SimulatedActInput act(std::string code, std::string modifiers = "",
                      std::optional<LimbSide> side = std::nullopt) {
  SimulatedActInput out;
  out.code = std::move(code);
  out.modifiers = std::move(modifiers);
  out.side = side;
  return out;
}

// The profile defaults to the surgeon's. A test that wants none must pass nullopt outright, and
// the stored profile, if there is one, then applies.
SimulationInput simulation(std::vector<SimulatedActInput> acts,
                           std::optional<BillingProfile> profile = kSurgeon) {
  SimulationInput out;
  out.date = day(2024, 6, 1);
  out.profile = profile;
  out.acts = std::move(acts);
  return out;
}

std::vector<BillingIssueKind> kinds(const std::vector<procedure_log::PricingIssue>& issues) {
  std::vector<BillingIssueKind> out;
  for (const auto& issue : issues) out.push_back(issue.kind);
  return out;
}

// The tests share one installed core state, one session and one data directory, set up once for
// the suite. Whatever a test stores stays for the following ones, except the billing profile,
// which is cleared before each test.
class BillingQuote : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The core state stays installed after the last test, so its directory is removed only when
    // the process exits. The lambda captures nothing, as atexit takes a plain function pointer; it
    // can still reach dir_ because that is static.
    std::atexit([] { delete dir_; });
    auto opened = open_core_state({dir_->path().string(), "linux", "Bloc 1"},
                                  std::make_shared<const testing::FixedClock>(), nullptr);
    ASSERT_TRUE(opened);
    CoreState& state = install_core_state(std::move(*opened));
    // The order is fixed: the session opens on the installed state, and the nomenclature can be
    // written only through the session's store.
    ASSERT_TRUE(open_session(state, testing::master_key(0x11), testing::vault_id(0x22)));
    auto session = current_session();
    ASSERT_TRUE(session);
    ASSERT_TRUE(put_sealed_setting((*session)->store, procedure_log::kReferenceSnapshotSetting,
                                   ccam::encode_nomenclature(quote_fixture().build())));
  }
  // Two of the tests store a profile. Without this, the cases that expect profileMissing would
  // depend on the order of the tests.
  void SetUp() override { ASSERT_TRUE(services().stores.profile->clear()); }

  // Looks the session up on each call and dereferences it unchecked, so it may be used only once
  // the suite's setup has succeeded.
  static const procedure_log::ProcedureLogServices& services() {
    return *(*current_session())->services;
  }
  // A codification item of `code`; its id text.
  static std::string codification(std::uint8_t n, const std::string& code) {
    const auto entry = procedure_log::testing::item(
        procedure_log::testing::id(n), procedure_log::CatalogKind::codification, code, code);
    // ASSERT_TRUE returns without a value and so cannot be used in a function that returns a
    // string; a failed save is recorded and the id is returned all the same.
    EXPECT_TRUE(services().stores.catalogs->save(entry));
    return entry.id.to_string();
  }

  // A raw pointer, so no static destructor removes the directory early; the exit handler set in
  // SetUpTestSuite deletes it.
  static inline testing::TempDir* dir_ = new testing::TempDir();
};

TEST_F(BillingQuote, SimulationChecksInOrder) {
  // This combination is refused by the simulation, which lets the cases place the profile check
  // among the others.
  const BillingProfile pediatric_aco{procedure_log::Specialty::pediatrics,
                                     procedure_log::ConventionSector::one,
                                     procedure_log::PracticeOption::optamAco};
  // Takes the input by value, so each case alters its own copy.
  const auto with = [](SimulationInput input, auto change) {
    change(input);
    return input;
  };
  const auto coded = [](std::optional<std::uint8_t> activity, std::optional<std::uint8_t> phase,
                        std::string modifiers = "") {
    SimulatedActInput a = act("AAAA001", std::move(modifiers));
    a.activity = activity;
    a.phase = phase;
    return a;
  };
  struct Case {
    const char* name;
    SimulationInput input;
    std::optional<CoreErrorCode> error;
  };
  // Several cases carry two faults, and the expected error tells which check comes first. Activity
  // 0 is refused alone, yet a bad date, a bad profile or a bad birth date is reported ahead of it,
  // and the bad date also wins over the bad profile. The other cases sit at the limits: 30 acts
  // pass and 31 fail, eight modifier letters pass and nine fail.
  const Case cases[] = {
      {"30 acts", simulation(std::vector<SimulatedActInput>(30, act("AAAA003"))), std::nullopt},
      {"31 acts", simulation(std::vector<SimulatedActInput>(31, act("AAAA003"))),
       CoreErrorCode::invalidInput},
      {"29 February of a common year before a bad profile",
       with(simulation({coded(0, {})}, pediatric_aco),
            [](SimulationInput& i) { i.date = day(2023, 2, 29); }),
       CoreErrorCode::invalidDate},
      {"an optamAco pediatrician before a bad act", simulation({coded(0, {})}, pediatric_aco),
       CoreErrorCode::unsupportedBillingProfile},
      {"month 13 of a birth date",
       with(simulation({coded(0, {})}),
            [](SimulationInput& i) { i.birth_date = day(1990, 13, 1); }),
       CoreErrorCode::invalidDate},
      {"activity 0", simulation({coded(0, {})}), CoreErrorCode::invalidActCoding},
      {"activity 10", simulation({coded(10, {})}), CoreErrorCode::invalidActCoding},
      {"phase 10", simulation({coded({}, 10)}), CoreErrorCode::invalidActCoding},
      {"activity absent, phase 0", simulation({coded({}, 0)}), std::nullopt},
      {"a hyphen between modifiers", simulation({coded({}, {}, "J-K")}),
       CoreErrorCode::invalidActCoding},
      {"nine times one modifier", simulation({coded({}, {}, "JJJJJJJJJ")}),
       CoreErrorCode::invalidActCoding},
      {"eight times one modifier", simulation({coded({}, {}, "JJJJJJJJ")}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = simulate_billing(c.input);
    if (c.error) {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().code, *c.error);
    } else {
      ASSERT_TRUE(result) << int(result.error().code);
      // Equal acts are not merged: thirty times the same code gives thirty lines.
      EXPECT_EQ(result->lines.size(), c.input.acts.size());
    }
  }
}

TEST_F(BillingQuote, ModifierTextsReadAsOneCoding) {
  // Spaces and letter case in the modifiers do not count. The whole results are compared, so
  // amounts and issues must agree too.
  auto spaced = simulate_billing(simulation({act("AAAA001", "j k")}));
  auto joined = simulate_billing(simulation({act("AAAA001", "JK")}));
  ASSERT_TRUE(spaced && joined);
  EXPECT_EQ(*spaced, *joined);

  // The eight-letter limit applies to the text as typed, before repeats are merged: nine J are
  // refused in the test above, while eight are accepted and then count as one.
  auto repeated = simulate_billing(simulation({act("AAAA001", "JJJJJJJJ")}));
  ASSERT_TRUE(repeated);
  const auto& line = repeated->lines.at(0).priced;
  ASSERT_EQ(line.applied_modifiers.size(), 1u);
  EXPECT_EQ(line.applied_modifiers[0].letter, "J");
  EXPECT_EQ(line.final_amount, 11500);  // 100.00 + 15.00 once
  EXPECT_EQ(repeated->total, 11500);
}

TEST_F(BillingQuote, VerdictFollowsTheWorstIssue) {
  using K = BillingIssueKind;
  struct Case {
    const char* name;
    SimulationInput input;
    CodingVerdict verdict;
    std::vector<K> line_issues;
  };
  SimulationInput male = simulation({act("SEXF001")});
  male.sex = procedure_log::Sex::male;
  // An act that is unknown, has no tariff or is excluded by association only asks for a review; a
  // sex restriction or clashing modifiers makes the coding not billable. In the last case the
  // clean first act does not soften the verdict, as the worst line decides.
  const Case cases[] = {
      {"no issue", simulation({act("AAAA003")}), CodingVerdict::billable, {}},
      {"no tariff", simulation({act("GRID001")}), CodingVerdict::review, {K::noTariff}},
      {"unknown act", simulation({act("QQQQ999")}), CodingVerdict::review, {K::notInReference}},
      {"excluded by association",
       simulation({act("AAAA003"), act("AAAA004"), act("AAAA002")}),
       CodingVerdict::review,
       {K::excludedByAssociation}},
      {"sex restricted", male, CodingVerdict::notBillable, {K::sexRestricted}},
      {"incompatible modifiers beside a clean act",
       simulation({act("AAAA003"), act("AAAA001", "FU")}),
       CodingVerdict::notBillable,
       {K::incompatibleModifiers}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = simulate_billing(c.input);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->verdict, c.verdict);
    EXPECT_TRUE(result->issues.empty());
    std::vector<K> found;
    // Gathers the issues of the lines in order. A clean line adds nothing, so the list also shows
    // that no issue was raised on the acts around the faulty one.
    for (const auto& line : result->lines) {
      for (K kind : kinds(line.priced.issues)) found.push_back(kind);
    }
    EXPECT_EQ(found, c.line_issues);
    // A total is given even when the only act has no tariff or is unknown; it is absent only when
    // no profile is found, as the next test shows.
    ASSERT_TRUE(result->total);
    EXPECT_EQ(result->grid, (procedure_log::TariffGrid{kGrid, "Grille 7"}));
  }
}

TEST_F(BillingQuote, ProfileGivenElseStoredElseReview) {
  const SimulationInput without = simulation({act("AAAA003"), act("QQQQ999")}, std::nullopt);
  auto missing = simulate_billing(without);
  ASSERT_TRUE(missing);
  // A missing profile is not an error: the call succeeds, with the issue on the result as a whole
  // rather than on a line.
  EXPECT_EQ(missing->verdict, CodingVerdict::review);
  EXPECT_EQ(kinds(missing->issues),
            (std::vector<BillingIssueKind>{BillingIssueKind::profileMissing}));
  EXPECT_FALSE(missing->total);
  EXPECT_FALSE(missing->grid);
  ASSERT_EQ(missing->lines.size(), 2u);
  // What the nomenclature says without a profile, the label and the kind, is still filled in; only
  // what depends on pricing stays absent.
  const auto& known = missing->lines[0];
  EXPECT_EQ(known.code, "AAAA003");
  EXPECT_TRUE(known.priced.in_reference);
  EXPECT_EQ(known.priced.label, "libellé");
  EXPECT_EQ(known.priced.kind, procedure_log::ActKind::procedure);
  EXPECT_FALSE(known.priced.base_amount);
  EXPECT_FALSE(known.priced.billable);
  EXPECT_FALSE(missing->lines[1].priced.in_reference);
  EXPECT_FALSE(missing->lines[1].priced.label);

  // The store is still empty here, so the 60.00 comes from the profile in the input. The same
  // amount is expected below from the stored one.
  auto given = simulate_billing(simulation({act("AAAA003")}));
  ASSERT_TRUE(given);
  EXPECT_EQ(given->total, 6000);

  ASSERT_TRUE(services().stores.profile->set_billing_profile(kSurgeon));
  auto stored = simulate_billing(simulation({act("AAAA003")}, std::nullopt));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->total, 6000);
  EXPECT_EQ(stored->verdict, CodingVerdict::billable);
}

TEST_F(BillingQuote, BilateralTwinsTakeOppositeSides) {
  constexpr auto L = LimbSide::left;
  constexpr auto R = LimbSide::right;
  using Sides = std::vector<std::optional<LimbSide>>;
  struct Case {
    const char* name;
    std::vector<SimulatedActInput> acts;
    bool bilateral;
    Sides sides;
  };
  // With two acts of one code, a side that is given stays and the other act takes the opposite;
  // with none given, they become left then right. Codes are matched after trimming and
  // upper-casing. Three of a code form no pair and get no side. When the procedure is not
  // bilateral, even the sides given are dropped.
  const Case cases[] = {
      {"two without side", {act("AAAA003"), act("AAAA003")}, true, {L, R}},
      {"the first given right", {act("AAAA003", "", R), act("AAAA003")}, true, {R, L}},
      {"the second given left", {act("AAAA003"), act("AAAA003", "", L)}, true, {R, L}},
      {"codes written apart", {act(" aaaa003"), act("AAAA003")}, true, {L, R}},
      {"three of one code", {act("AAAA003"), act("AAAA003"), act("AAAA003")}, true, {{}, {}, {}}},
      {"a single act keeps its side", {act("AAAA003", "", R), act("AAAA004")}, true, {R, {}}},
      {"not bilateral", {act("AAAA003", "", L), act("AAAA003", "", R)}, false, {{}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulationInput input = simulation(c.acts);
    input.bilateral = c.bilateral;
    auto result = simulate_billing(input);
    ASSERT_TRUE(result);
    Sides sides;
    for (const auto& line : result->lines) sides.push_back(line.side);
    EXPECT_EQ(sides, c.sides);
  }
}

TEST_F(BillingQuote, QuoteLeavesOutListedSuggestedAndDismissedCompanions) {
  // The quote's input sets no profile here, so pricing relies on the stored one; clearing it below
  // is what makes the second quote unpriced.
  ASSERT_TRUE(services().stores.profile->set_billing_profile(kSurgeon));
  procedure_log::ProcedureInput input;
  input.surgery_date = day(2024, 6, 1);
  input.over_fee = 2000;
  // The second code is stored in lower case and must still be recognised, both for its price and
  // to keep ALQP006 out of the companions.
  for (const auto& [n, code] : {std::pair{1, "ALQP003"}, std::pair{2, "alqp006"}}) {
    procedure_log::BilledActInput billed;
    billed.act_id = codification(std::uint8_t(n), code);
    input.acts.push_back(billed);
  }
  input.dismissed_suggestions = {"ZFQP003"};

  auto quote = quote_procedure(input);
  ASSERT_TRUE(quote) << int(quote.error().code);
  const auto& lines = quote->pricing.lines;
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].priced.suggestions.size(), 1u);
  EXPECT_EQ(lines[0].priced.suggestions[0].code, "AMQP012");
  std::vector<std::string> codes;
  for (const auto& companion : quote->companions) codes.push_back(companion.code);
  // Of ALQP003's five companions, ALQP006 is already listed, ZFQP003 was dismissed and AMQP012 is
  // suggested on the line. The other two remain, in the order of the table.
  EXPECT_EQ(codes, (std::vector<std::string>{"ALQP005", "AMQP014"}));
  // 50.00 in full plus half of the second act's 10.00 makes 55.00. The over-fee of 20.00 is not
  // part of it and is reported under the payments.
  EXPECT_EQ(quote->pricing.total, 5000 + 500);  // the second act at half rate
  EXPECT_TRUE(quote->pricing.payments.priced);
  EXPECT_EQ(quote->pricing.payments.over_fee_cents, 2000);

  ASSERT_TRUE(services().stores.profile->clear());
  // The same input without a profile still gives a quote, with no total and the reason among its
  // issues.
  auto unpriced = quote_procedure(input);
  ASSERT_TRUE(unpriced);
  EXPECT_FALSE(unpriced->pricing.total);
  EXPECT_EQ(kinds(unpriced->pricing.issues),
            (std::vector<BillingIssueKind>{BillingIssueKind::profileMissing}));
}

}  // namespace
}  // namespace tavrel::core::billing
