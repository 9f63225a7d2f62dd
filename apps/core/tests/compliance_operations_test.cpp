// The compliance operations on a real vault: the obligations of each
// billing profile, the engagement's checks and storage, and the tracking
// of the two watched rates over a small log priced by a fixture
// nomenclature.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <vector>

#include "api/compliance.h"
#include "desk_session_fixture.h"
#include "modules/procedure_log/application/compliance/compliance_tracking.h"

namespace tavrel::core::compliance {
namespace {

using procedure_log::BillingProfile;
using procedure_log::ComplianceObligationId;
using procedure_log::ConventionSector;
using procedure_log::EngagementRates;
using procedure_log::PracticeOption;
using procedure_log::RespectLevel;
using procedure_log::Specialty;
using procedure_log::TrackingClass;
using procedure_log::TrackingMode;
using procedure_log::TrackingWindow;
using procedure_log::TrackingWindowKind;
using testing::billed;
using testing::DeskSession;
using testing::procedure_on;
using testing::TrackedAct;
using testing::TrackedRow;
using testing::TrackedStep;
using testing::tracking_log;
using testing::tracking_profile;
using testing::tracking_steps;

using std::chrono::year;
using Ymd = std::chrono::year_month_day;
// Builds the date from its parts without checking it, so a caller must pass a real calendar day.
// The refused dates further down go through `CalendarDate` instead.
Ymd ymd(int y, unsigned m, unsigned d) {
  return Ymd{year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// Reduces a result to its error code, with nullopt standing for success. A refusal and an
// acceptance can then be compared by one EXPECT_EQ, and a call that succeeds by mistake shows up
// as a mismatch instead of a read of a missing error.
template <class T>
std::optional<CoreErrorCode> code_of(const Expected<T, CoreError>& result) {
  if (result) return std::nullopt;
  return result.error().code;
}

// Fixture behind the three aliased suites. Its tests share the desk from `DeskSession::get()`, so
// SetUp puts the log, the profile and the clock back to a known state before each one. The
// engagement steps are not set here: a test whose result depends on them stores its own first.
class ComplianceSession : public ::testing::Test {
 protected:
  void SetUp() override {
    desk().clear_log();
    desk().set_profile(std::nullopt);
    // This day lies before 1 January 2027, the start of the dated prescriptions row. A test that
    // needs another day moves the clock itself.
    desk().clock().set_today(ymd(2026, 12, 15));
  }
  static DeskSession& desk() { return DeskSession::get(); }
};

using ComplianceObligations = ComplianceSession;

// Sets each profile in turn and compares the whole list of ids, so a missing row, an extra row and
// a changed order all fail. The expected lists are the three common rows followed by those of the
// profile.
TEST_F(ComplianceObligations, EachProfileGetsItsRowsInTableOrder) {
  using Id = ComplianceObligationId;
  struct Case {
    const char* name;
    BillingProfile profile;
    std::vector<Id> expected;
  };
  const std::vector<Id> common = {Id::writtenEstimate, Id::feeDisplay, Id::tactAndMeasure};
  // Appends to a copy, so `common` stays the same for each case that starts from it.
  const auto with = [&](std::vector<Id> more) {
    std::vector<Id> all = common;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // The cases differ by sector, option and specialty. Sector two without an option gets
  // `optamAccess`, while under optam that row gives way to the engagement rows and
  // `conventionCounterparts` joins. Under optam, anaesthesia and surgery have the same list, and
  // paediatrics has that list less its last row, `optamModifierT`.
  const Case cases[] = {
      {"sector two without option",
       {Specialty::surgeryObstetrics, ConventionSector::two, PracticeOption::none},
       with({Id::noOverFeeForC2S, Id::opposableInEmergency, Id::particularRequirementFile,
             Id::freeFeesWithMeasure, Id::excessivePracticeWatch, Id::optamAccess})},
      {"sector two under optam, anaesthesia",
       {Specialty::anesthesia, ConventionSector::two, PracticeOption::optam},
       with({Id::noOverFeeForC2S, Id::opposableInEmergency, Id::particularRequirementFile,
             Id::conventionCounterparts, Id::freeFeesWithMeasure, Id::excessivePracticeWatch,
             Id::optamEngagements, Id::optamAmendments, Id::optamPrime, Id::optamModifierT})},
      {"sector two under optam, surgery",
       {Specialty::surgeryObstetrics, ConventionSector::two, PracticeOption::optam},
       with({Id::noOverFeeForC2S, Id::opposableInEmergency, Id::particularRequirementFile,
             Id::conventionCounterparts, Id::freeFeesWithMeasure, Id::excessivePracticeWatch,
             Id::optamEngagements, Id::optamAmendments, Id::optamPrime, Id::optamModifierT})},
      {"sector two under optam, paediatrics: no modifier T",
       {Specialty::pediatrics, ConventionSector::two, PracticeOption::optam},
       with({Id::noOverFeeForC2S, Id::opposableInEmergency, Id::particularRequirementFile,
             Id::conventionCounterparts, Id::freeFeesWithMeasure, Id::excessivePracticeWatch,
             Id::optamEngagements, Id::optamAmendments, Id::optamPrime})},
      {"sector one under optam-aco",
       {Specialty::surgeryObstetrics, ConventionSector::one, PracticeOption::optamAco},
       with({Id::noOverFeeForC2S, Id::opposableInEmergency, Id::particularRequirementFile,
             Id::sectorOneOverFeeCases, Id::outsideCarePathwayCap, Id::conventionCounterparts,
             Id::optamEngagements, Id::optamAmendments, Id::optamAcoModifiers})},
      {"not contracted",
       {Specialty::other, ConventionSector::notContracted, PracticeOption::none},
       with({Id::notContractedFees, Id::notContractedPrescriptions, Id::notContractedReturn})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    desk().set_profile(c.profile);
    auto state = compliance_obligations();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->applies);
    // The ids are gathered in the order returned and not sorted, because the order is part of what
    // is compared.
    std::vector<Id> ids;
    for (const auto& obligation : state->obligations) {
      ids.push_back(obligation.id);
      // Amounts on their three rows only.
      switch (obligation.id) {
        case Id::writtenEstimate:
          EXPECT_EQ(obligation.amount, 7000);
          break;
        case Id::outsideCarePathwayCap:
          EXPECT_EQ(obligation.amount, 175);
          break;
        // 15000 is 150 % in hundredths of a percent, the same figure that the tracking tests
        // expect as `reference_rate`.
        case Id::excessivePracticeWatch:
          EXPECT_EQ(obligation.amount, 15000);
          break;
        default:
          EXPECT_EQ(obligation.amount, std::nullopt);
      }
    }
    EXPECT_EQ(ids, c.expected);
  }

  // Having no profile is not an error: the call succeeds, says that nothing applies and returns no
  // rows.
  desk().set_profile(std::nullopt);
  auto none = compliance_obligations();
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->applies);
  EXPECT_TRUE(none->obligations.empty());
}

TEST_F(ComplianceObligations, PrescriptionsAreDatedOnlyBeforeTheirStart) {
  desk().set_profile(
      BillingProfile{Specialty::other, ConventionSector::notContracted, PracticeOption::none});
  // Returns the start date carried by the prescriptions row on the clock's current day. A missing
  // row has to be reported by ADD_FAILURE, because the nullopt returned after it is also the right
  // answer once the rule has started and would pass unnoticed.
  const auto prescriptions = [] {
    auto state = compliance_obligations();
    EXPECT_TRUE(state);
    for (const auto& obligation : state->obligations) {
      if (obligation.id == ComplianceObligationId::notContractedPrescriptions) {
        EXPECT_EQ(obligation.kind, procedure_log::ComplianceObligationKind::rule);
        return obligation.from;
      }
    }
    ADD_FAILURE() << "no prescriptions row";
    return std::optional<Ymd>();
  };
  // The two days on either side of the start fix the boundary: on 31 December the date is still
  // ahead and is given, and on 1 January itself it is already dropped.
  desk().clock().set_today(ymd(2026, 12, 31));
  EXPECT_EQ(prescriptions(), ymd(2027, 1, 1));
  desk().clock().set_today(ymd(2027, 1, 1));
  EXPECT_EQ(prescriptions(), std::nullopt);
}

using ComplianceEngagement = ComplianceSession;

// Makes `count` valid steps, one on 1 January of each consecutive year, with over-fee rates 3000,
// 3001 and so on. For example `steps_from(2000, 2)` gives 2000 at 3000 and 2001 at 3001. The dates
// are distinct and ascending, so a refusal of a long list can come from its length.
std::vector<EngagementStepInput> steps_from(int first_year, int count) {
  std::vector<EngagementStepInput> steps;
  for (int i = 0; i < count; ++i) {
    steps.push_back(
        {CalendarDate{first_year + i, 1, 1}, static_cast<std::uint16_t>(3000 + i), 5000});
  }
  return steps;
}

TEST_F(ComplianceEngagement, StoresStepsInDateOrderAndRefusesBadOnesWithoutWriting) {
  // The later step is given first, so the comparison with the ordered schedule below shows that
  // saving sorts by date.
  const std::vector<EngagementStepInput> stored = {{CalendarDate{2025, 1, 1}, 2500, 5500},
                                                   {CalendarDate{2024, 1, 1}, 3000, 5000}};
  auto saved = update_optam_engagement(stored);
  ASSERT_TRUE(saved);
  const EngagementSchedule expected{
      {{ymd(2024, 1, 1), EngagementRates{3000, 5000}}, {ymd(2025, 1, 1), {2500, 5500}}}};
  EXPECT_EQ(*saved, expected);

  const std::optional<CoreErrorCode> date = CoreErrorCode::invalidDate;
  const std::optional<CoreErrorCode> input = CoreErrorCode::invalidInput;
  struct Case {
    const char* name;
    std::vector<EngagementStepInput> steps;
    std::optional<CoreErrorCode> expected;
  };
  // Each list breaks one rule, or two where the order of the checks matters. Rates are hundredths
  // of a percent, so 10001 is the first value above 100 %. 67536 is 65536 + 2000, which is why a
  // cut to 16 bits would turn it into the valid year 2000. The 25 steps from 1990 end in 2014 with
  // a rate of 3024, so their count is the sole fault.
  const Case cases[] = {
      {"same date twice", {{{2024, 1, 1}, 1, 1}, {{2024, 1, 1}, 2, 2}}, input},
      {"over-fee rate 10001", {{{2024, 1, 1}, 10001, 0}}, input},
      {"opposable rate 10001", {{{2024, 1, 1}, 0, 10001}}, input},
      {"30 February", {{{2025, 2, 30}, 0, 0}}, date},
      {"2101", {{{2101, 1, 1}, 0, 0}}, date},
      {"1899", {{{1899, 12, 31}, 0, 0}}, date},
      // Every step's date and rates come before the repeated date.
      {"repeat, then 30 February",
       {{{2024, 1, 1}, 0, 0}, {{2024, 1, 1}, 0, 0}, {{2025, 2, 30}, 0, 0}},
       date},
      // ...and before the supported years.
      {"2101, then a rate of 10001", {{{2101, 1, 1}, 0, 0}, {{2024, 1, 1}, 10001, 0}}, input},
      // A wire year past the calendar types' range never wraps into 2000.
      {"year 67536", {{{67536, 1, 1}, 0, 0}}, date},
      {"year -67536", {{{-67536, 1, 1}, 0, 0}}, date},
      {"25 steps", steps_from(1990, 25), input},
      {"26 steps", steps_from(1990, 26), input},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(code_of(update_optam_engagement(c.steps)), c.expected);
    // Read back after each refusal: the schedule must still be the one saved at the top, which
    // holds only if a list is checked in full before anything is replaced.
    auto now = optam_engagement();
    ASSERT_TRUE(now);
    EXPECT_EQ(*now, expected);
  }

  // An empty list clears it.
  auto cleared = update_optam_engagement({});
  ASSERT_TRUE(cleared);
  EXPECT_TRUE(cleared->steps.empty());
  // Read again through the other call, since the value returned by the update alone would not show
  // that the stored steps are gone.
  auto read = optam_engagement();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->steps.empty());
}

TEST_F(ComplianceEngagement, MoreThan24Steps) {
  // Two steps are stored first so that a refused list has something it could damage. With an empty
  // engagement, a refusal that wiped it would look the same as one that left it alone.
  ASSERT_TRUE(update_optam_engagement(steps_from(2000, 2)));
  auto before = optam_engagement();
  ASSERT_TRUE(before);
  // 25 is the first count over the limit, and the larger ones show that the refusal does not
  // depend on being just past it.
  for (int count : {25, 26, 40}) {
    SCOPED_TRACE(count);
    EXPECT_EQ(code_of(update_optam_engagement(steps_from(1990, count))),
              CoreErrorCode::invalidInput);
    EXPECT_EQ(optam_engagement().value(), *before);
  }

  // 24 steps are the most, and survive a lock and an unlock whole.
  auto full = update_optam_engagement(steps_from(1990, 24));
  ASSERT_TRUE(full);
  ASSERT_EQ(full->steps.size(), 24u);
  // Removing the session locks the core, so reading the engagement fails with `locked`. The
  // session must be opened again before the test ends, because the other tests of this fixture use
  // the same desk.
  core_state()->session.remove();
  EXPECT_EQ(code_of(optam_engagement()), CoreErrorCode::locked);
  ASSERT_TRUE(open_session(*core_state(), testing::master_key(0x11), testing::vault_id(0x22)));
  auto reopened = optam_engagement();
  ASSERT_TRUE(reopened);
  EXPECT_EQ(*reopened, *full);
  // The steps are kept by ascending date, so the last one is the latest: 1990 plus 23 years is
  // 2013. It would be the first to go if the list were cut short.
  EXPECT_EQ(reopened->steps.rbegin()->first, ymd(2013, 1, 1));
}

// The pure windows, each case on one procedure dated in 2025 (today
// 2025-06-15: in the rolling and year-to-date windows).
TEST(ComplianceTrackingWindows, RatesLevelsAndMarginAgainstTheStepInForce) {
  using procedure_log::EngagementSchedule;
  using procedure_log::TrackedProcedure;
  using procedure_log::tracking_windows;
  const Ymd today = ymd(2025, 6, 15);
  const EngagementSchedule steps{
      {{ymd(2024, 1, 1), EngagementRates{3000, 5000}}, {ymd(2025, 1, 1), {2500, 5500}}}};
  // Both amounts vary but the date is fixed at 1 February 2025. That keeps the previous year empty
  // in each case, so its window must have no position.
  const auto priced = [&](std::int64_t ccam, std::int64_t over) {
    return TrackedProcedure{ymd(2025, 2, 1), TrackingClass::priced, ccam, over};
  };
  struct Case {
    const char* name;
    std::vector<TrackedProcedure> procedures;
    std::uint32_t above_reference;
    std::optional<RespectLevel> level;  // year to date
    // The margin is what the maximum rate allows on the base, less the over-fees charged; it is
    // negative once the limit is passed. On a base of 10000 at 2500 the allowance is 2500, so
    // over-fees of 2000 leave 500 and over-fees of 3000 give −500.
    std::int64_t margin;
  };
  // Rates against 2500/5500: an over-fee rate r gives the over-fee gap
  // r − 2500; a single priced procedure with an over-fee has an opposable
  // rate of 0, so one without over-fee is added to set the opposable share.
  const auto pair = [&](std::int64_t opposable, std::int64_t ccam, std::int64_t over) {
    return std::vector<TrackedProcedure>{priced(opposable, 0), priced(ccam, over)};
  };
  // The level follows the worse of the two gaps: zero or less is respected, up to 500 is `gap`, up
  // to 1000 is `beyond` and above that is `termination`. The cases at 500, 501, 1000 and 1001 hold
  // both sides of each limit. In the missed opposable share the over-fee rate is only 100, yet the
  // other gap, 5500 − 4000 = 1500, decides.
  const Case cases[] = {
      {"150 % exactly is above the reference",
       {priced(10000, 15000)},
       1,
       RespectLevel::termination,
       2500 - 15000},
      {"149.99 % is not", {priced(10000, 14999)}, 0, RespectLevel::termination, 2500 - 14999},
      // base 10000: over 3000 → rate 3000, gap 500; opposable 6000 → 6000,
      // gap −500.
      {"gap of exactly 500", pair(6000, 4000, 3000), 0, RespectLevel::gap, 2500 - 3000},
      {"gap of 501", pair(6000, 4000, 3001), 0, RespectLevel::beyond, 2500 - 3001},
      {"gap of 1000", pair(6000, 4000, 3500), 0, RespectLevel::beyond, 2500 - 3500},
      {"gap of 1001", pair(6000, 4000, 3501), 0, RespectLevel::termination, 2500 - 3501},
      {"respected", pair(6000, 4000, 2000), 0, RespectLevel::respected, 500},
      // The opposable share alone misses: 4000 of 10000 → gap 1500.
      {"opposable share missed", pair(4000, 6000, 100), 0, RespectLevel::termination, 2400},
      {"no priced procedure: no rate, no position",
       {TrackedProcedure{ymd(2025, 2, 1), TrackingClass::withoutTariff, 0, 0}},
       0,
       std::nullopt,
       0},
      {"margin of a large base", pair(120000, 80000, 40000), 0, RespectLevel::respected, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TrackingWindow> windows =
        tracking_windows(PracticeOption::optam, steps, c.procedures, today);
    // The windows come in a fixed order, rolling, year to date, previous year, and the indexes
    // below rely on it. The count is asserted so that they stay in range.
    ASSERT_EQ(windows.size(), 3u);
    const TrackingWindow& ytd = windows[1];
    EXPECT_EQ(ytd.kind, TrackingWindowKind::yearToDate);
    EXPECT_EQ(ytd.indicators.above_reference, c.above_reference);
    // Must stop the test on a mismatch, because the branch below reads through the position. A
    // window without a priced base has neither a position nor rates: nullopt, not a rate of 0.
    ASSERT_EQ(ytd.position.has_value(), c.level.has_value());
    if (c.level) {
      EXPECT_EQ(ytd.position->level, *c.level);
      EXPECT_EQ(ytd.position->margin, c.margin);
      EXPECT_EQ(ytd.position->max_over_fee_rate, 2500);
    } else {
      EXPECT_EQ(ytd.indicators.over_fee_rate, std::nullopt);
      EXPECT_EQ(ytd.indicators.opposable_rate, std::nullopt);
    }
    // The previous year is measured against the step of 2024, and has
    // nothing here.
    EXPECT_EQ(windows[2].indicators.priced, 0u);
    EXPECT_FALSE(windows[2].position);
  }
  // Without an option there is never a position.
  for (const TrackingWindow& window :
       tracking_windows(PracticeOption::none, steps, pair(6000, 4000, 3000), today)) {
    EXPECT_FALSE(window.position);
  }
}

// Two procedures at the largest 64-bit amount test the sums, the rates and the margin for
// overflow. The maximum rate of 10000, or 100 %, makes the expected margin easy to work out.
TEST(ComplianceTrackingWindows, HugeAmountsStayInRange) {
  using procedure_log::TrackedProcedure;
  using procedure_log::tracking_windows;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const procedure_log::EngagementSchedule steps{{{ymd(2024, 1, 1), EngagementRates{10000, 0}}}};
  const std::vector<TrackedProcedure> procedures = {
      {ymd(2025, 2, 1), TrackingClass::priced, kMax, kMax},
      {ymd(2025, 2, 2), TrackingClass::priced, kMax, 0}};
  const auto windows = tracking_windows(PracticeOption::optam, steps, procedures, ymd(2025, 6, 15));
  const auto& indicators = windows[1].indicators;
  EXPECT_EQ(indicators.base, kMax);  // saturated
  // The over-fees and the base are both kMax, so the rate is 100 %. Scaling kMax by 10000 before
  // dividing does not fit in 64 bits, so plain 64-bit arithmetic would not reach this value.
  EXPECT_EQ(indicators.over_fee_rate, 10000);
  EXPECT_EQ(indicators.opposable_rate, 10000);
  ASSERT_TRUE(windows[1].position);
  // 100 % of the saturated base is kMax, and taking away over-fees of kMax leaves exactly 0. This
  // product too is beyond 64 bits before it is divided.
  EXPECT_EQ(windows[1].position->margin, 0);
}

using ComplianceTracking = ComplianceSession;

TEST_F(ComplianceTracking, ModesFollowTheProfileAndTheEngagement) {
  desk().clock().set_today(ymd(2025, 6, 15));
  struct Case {
    const char* name;
    std::optional<BillingProfile> profile;
    bool engagement;
    TrackingMode mode;
  };
  // `engaged` needs both an option and stored steps. Sector two without an option stays
  // `observedOnly` even with steps, and sector one under optam falls back to it without them.
  // Sector one without an option and practitioners not contracted are not tracked at all, whatever
  // is stored.
  const Case cases[] = {
      {"no profile", std::nullopt, true, TrackingMode::notApplicable},
      {"sector one without option",
       BillingProfile{Specialty::surgeryObstetrics, ConventionSector::one, PracticeOption::none},
       true, TrackingMode::notApplicable},
      {"not contracted",
       BillingProfile{Specialty::other, ConventionSector::notContracted, PracticeOption::none},
       true, TrackingMode::notApplicable},
      {"sector two without option",
       BillingProfile{Specialty::surgeryObstetrics, ConventionSector::two, PracticeOption::none},
       true, TrackingMode::observedOnly},
      {"sector one under optam without steps",
       BillingProfile{Specialty::surgeryObstetrics, ConventionSector::one, PracticeOption::optam},
       false, TrackingMode::observedOnly},
      {"sector one under optam with steps",
       BillingProfile{Specialty::surgeryObstetrics, ConventionSector::one, PracticeOption::optam},
       true, TrackingMode::engaged},
      {"permanent over-fee under optam-aco",
       BillingProfile{Specialty::anesthesia, ConventionSector::onePermanentOverfee,
                      PracticeOption::optamAco},
       true, TrackingMode::engaged},
  };
  // One procedure in February 2025 serves all the cases. It falls in the rolling and year-to-date
  // windows and leaves the previous year empty, so an engaged report holds a window that must have
  // no position.
  desk().save(procedure_on({2025, 2, 1}, {billed(desk().act_a())}, 1000));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    desk().set_profile(c.profile);
    // The engagement is rewritten in each case, with an empty list to clear it, so no steps are
    // left over from the case before.
    ASSERT_TRUE(update_optam_engagement(c.engagement ? steps_from(2024, 1)
                                                     : std::vector<EngagementStepInput>{}));
    auto report = compliance_tracking();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->reference_rate, 15000);
    EXPECT_EQ(report->mode, c.mode);
    EXPECT_EQ(report->windows.size(), c.mode == TrackingMode::notApplicable ? 0u : 3u);
    for (const TrackingWindow& window : report->windows) {
      // Being engaged is not enough for a position: the window also needs a base above zero to
      // measure the rates against.
      EXPECT_EQ(window.position.has_value(),
                c.mode == TrackingMode::engaged && window.indicators.base > 0);
    }
  }
}

// Runs the fixture's log through the real storage and pricing, then compares each figure of the
// three windows with values written out by hand. A change to the fixture's log, its steps or its
// acts means working out this table again.
TEST_F(ComplianceTracking, GoldenLogAgainstTwoSteps) {
  desk().clock().set_today(ymd(2025, 6, 15));
  desk().set_profile(tracking_profile());
  std::vector<EngagementStepInput> steps;
  for (const TrackedStep& step : tracking_steps()) {
    steps.push_back({step.from, step.max_over_fee_rate, step.min_opposable_rate});
  }
  ASSERT_TRUE(update_optam_engagement(steps));
  const std::string a = desk().act_a();
  for (const TrackedRow& row : tracking_log()) {
    // Stays empty for a row whose act is none of the three below, which saves a procedure with no
    // act at all.
    std::vector<procedure_log::BilledActInput> acts;
    if (row.act == TrackedAct::a) acts = {billed(a)};
    if (row.act == TrackedAct::b) acts = {billed(desk().act_b())};
    if (row.act == TrackedAct::unknown) acts = {billed(desk().act_unknown())};
    desk().save(procedure_on(row.date, acts, row.over_fee));
  }
  // Neither a deleted procedure nor one before the previous year counts.
  const std::string gone = desk().save(procedure_on({2025, 3, 3}, {billed(a)}, 99999));
  ASSERT_TRUE(procedure_log_api::delete_procedure(gone));
  // The day before the previous year's window opens. Its over-fee of 99999 is far above the
  // expected sums, so counting it, or the deleted procedure, would change them plainly.
  desk().save(procedure_on({2023, 12, 31}, {billed(a)}, 99999));

  auto report = compliance_tracking();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->mode, TrackingMode::engaged);
  ASSERT_EQ(report->windows.size(), 3u);
  struct Expected {
    TrackingWindowKind kind;
    Ymd start, end;
    std::uint32_t priced, count, above, to_complete, without_tariff;
    std::int64_t base, over_fees, opposable, over_fee_rate, opposable_rate;
    std::uint16_t max, min;
    RespectLevel level;
    std::int64_t margin;
  };
  // Rates are shares of the base in hundredths of a percent, rounded to the nearest: 18000 / 32000
  // gives 5625, and 18000 / 22000 = 81.818 % gives 8182. The rolling window starts on the first of
  // a month, so July 2024 to June 2025 makes twelve months with the current one unfinished. It
  // reaches into 2024 but is measured against the 2025 step. Its margin is 25 % of 32000, or 8000,
  // less 18000.
  const Expected expected[] = {
      {TrackingWindowKind::rolling12Months, ymd(2024, 7, 1), ymd(2025, 6, 15), 3, 2, 1, 1, 1, 32000,
       18000, 10000, 5625, 3125, 2500, 5500, RespectLevel::termination, -10000},
      {TrackingWindowKind::yearToDate, ymd(2025, 1, 1), ymd(2025, 6, 15), 2, 2, 1, 1, 1, 22000,
       18000, 0, 8182, 0, 2500, 5500, RespectLevel::termination, -12500},
      {TrackingWindowKind::previousYear, ymd(2024, 1, 1), ymd(2024, 12, 31), 3, 1, 0, 0, 0, 20000,
       2000, 15000, 1000, 7500, 3000, 5000, RespectLevel::respected, 4000},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const TrackingWindow& w = report->windows[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(static_cast<int>(e.kind));
    EXPECT_EQ(w.kind, e.kind);
    EXPECT_EQ(w.start, e.start);
    EXPECT_EQ(w.end, e.end);
    const auto& in = w.indicators;
    EXPECT_EQ(
        std::vector<std::uint32_t>(
            {in.priced, in.over_fee_count, in.above_reference, in.to_complete, in.without_tariff}),
        std::vector<std::uint32_t>({e.priced, e.count, e.above, e.to_complete, e.without_tariff}));
    EXPECT_EQ(std::vector<std::int64_t>({in.base, in.over_fees, in.opposable}),
              std::vector<std::int64_t>({e.base, e.over_fees, e.opposable}));
    EXPECT_EQ(in.over_fee_rate, e.over_fee_rate);
    EXPECT_EQ(in.opposable_rate, e.opposable_rate);
    // Asserted before the reads below, which go through the position.
    ASSERT_TRUE(w.position);
    EXPECT_EQ(w.position->max_over_fee_rate, e.max);
    EXPECT_EQ(w.position->min_opposable_rate, e.min);
    // The two gaps are subtracted in opposite directions so that a positive value means a missed
    // commitment in both. Year to date they are 8182 − 2500 = 5682 and 5500 − 0 = 5500; for the
    // previous year they are −2000 and −2500, hence `respected`.
    EXPECT_EQ(w.position->over_fee_gap, e.over_fee_rate - e.max);
    EXPECT_EQ(w.position->opposable_gap, e.min - e.opposable_rate);
    EXPECT_EQ(w.position->level, e.level);
    EXPECT_EQ(w.position->margin, e.margin);
  }

  // An empty engagement: observed only, no position.
  ASSERT_TRUE(update_optam_engagement({}));
  // The profile and the log are unchanged here, so losing the steps is what turns the mode from
  // `engaged` to `observedOnly` and takes the positions away.
  auto observed = compliance_tracking();
  ASSERT_TRUE(observed);
  EXPECT_EQ(observed->mode, TrackingMode::observedOnly);
  for (const TrackingWindow& w : observed->windows) EXPECT_FALSE(w.position);
}

}  // namespace
}  // namespace tavrel::core::compliance
