// The compliance operations through the bridge's dispatch, as the user
// interface calls them: the engagement, the obligations and the tracking
// report in their wire form, on a real vault with the desk's fixture
// nomenclature.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "api/compliance.h"
#include "bridge_port_fixture.h"
#include "desk_session_fixture.h"
#include "documents_fixture.h"
#include "foundation/documents/document_registry.h"
#include "sync_reply_reader.h"

namespace tavrel::core {
namespace {

using procedure_log::BillingProfile;
using procedure_log::ComplianceObligationId;
using procedure_log::ComplianceObligationKind;
using procedure_log::ConventionSector;
using procedure_log::PracticeOption;
using procedure_log::RespectLevel;
using procedure_log::Specialty;
using procedure_log::TrackingMode;
using procedure_log::TrackingWindowKind;
using testing::async_call;
using testing::billed;
using testing::DeskSession;
using testing::error_code_of;
using testing::Message;
using testing::procedure_on;
using testing::ReplyReader;
using testing::u32_bytes;

// Operation numbers passed to the dispatch, and below them the error codes read from its replies.
// They are written as plain numbers, so renumbering either in the core makes these tests fail.
constexpr std::int32_t kObligations = 16;
constexpr std::int32_t kTracking = 17;
constexpr std::int32_t kEngagement = 63;
constexpr std::int32_t kUpdateEngagement = 108;
constexpr int kLocked = 3;
constexpr int kInvalidInput = 12;
constexpr int kInvalidDate = 13;

// A date as it crosses the bridge, with no check of its own, so the tests can also send impossible
// ones such as 30 February. The defaulted comparison lets whole structures be compared at once.
struct WireDate {
  std::int32_t year = 0;
  std::uint32_t month = 0;
  std::uint32_t day = 0;
  friend bool operator==(const WireDate&, const WireDate&) = default;
};

// Takes three words from the reader in the order year, month, day. The year travels as an unsigned
// word and is cast back to signed.
WireDate read_date(ReplyReader& reader) {
  WireDate date;
  date.year = static_cast<std::int32_t>(reader.u32());
  date.month = reader.u32();
  date.day = reader.u32();
  return date;
}

// Rates are in hundredths of a percent: 2500 is 25 %, and 10000, or 100 %, is the highest
// accepted. A step has no end date.
struct WireStep {
  WireDate from;
  std::uint16_t max_over_fee = 0;
  std::uint16_t min_opposable = 0;
  friend bool operator==(const WireStep&, const WireStep&) = default;
};

// The reply to both reading and updating. max_steps travels with the steps, so the caller learns
// the limit from the core.
struct WireEngagement {
  std::vector<WireStep> steps;
  std::uint32_t max_steps = 0;
  friend bool operator==(const WireEngagement&, const WireEngagement&) = default;
};

// Layout of the request: a count, then for each step three 32-bit words for the date and two
// 16-bit rates, 16 bytes in all. No order or validity is imposed, because the tests send unsorted,
// repeated and invalid steps.
Message steps_request(const std::vector<WireStep>& steps) {
  Message out = u32_bytes(static_cast<std::uint32_t>(steps.size()));
  for (const WireStep& step : steps) {
    for (std::uint32_t word :
         {static_cast<std::uint32_t>(step.from.year), step.from.month, step.from.day}) {
      const Message bytes = u32_bytes(word);
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // Rates go low byte first: 2500 is 0x09C4 and is sent as C4 then 09.
    for (std::uint16_t rate : {step.max_over_fee, step.min_opposable}) {
      out.push_back(static_cast<std::uint8_t>(rate & 0xFF));
      out.push_back(static_cast<std::uint8_t>(rate >> 8));
    }
  }
  return out;
}

// The EngagementState of a successful reply; none (with a failure) else.
std::optional<WireEngagement> engagement_of(const std::optional<Message>& reply) {
  if (!reply) {
    ADD_FAILURE() << "no reply";
    return std::nullopt;
  }
  ReplyReader reader(*reply);
  // A non-zero action marks an error reply, whose body is not an engagement. error_code_of gets
  // the whole message because this reader has already moved past the action.
  if (reader.action() != 0) {
    ADD_FAILURE() << "error " << error_code_of(*reply);
    return std::nullopt;
  }
  WireEngagement state;
  for (std::uint32_t n = reader.u32(); n > 0; --n) {
    WireStep step;
    step.from = read_date(reader);
    step.max_over_fee = reader.u16();
    step.min_opposable = reader.u16();
    state.steps.push_back(step);
  }
  state.max_steps = reader.u32();
  // Bytes left over would mean that the core sends something these reads do not know, so the
  // layout is checked to its end.
  EXPECT_TRUE(reader.at_end());
  return state;
}

// A missing reply gives -2, which equals none of the expected codes, so it fails the comparison
// instead of being dereferenced.
int code_of(const std::optional<Message>& reply) { return reply ? error_code_of(*reply) : -2; }

// Dates start on 1 January of consecutive years, and the first rate rises by one per step. Each
// step is thus distinct, and a lost or swapped one shows: 24 steps from 1990 end in 2013 with
// 3023.
std::vector<WireStep> yearly_steps(int first_year, int count) {
  std::vector<WireStep> steps;
  for (int i = 0; i < count; ++i) {
    steps.push_back({{first_year + i, 1, 1}, static_cast<std::uint16_t>(3000 + i), 5000});
  }
  return steps;
}

// Works on the shared desk session, so a test that locks it must open it again before ending.
class ComplianceDispatch : public ::testing::Test {
 protected:
  // No profile is set at the start; a test whose result depends on one chooses it itself. The
  // clock is fixed because obligations and tracking windows are computed from today's date.
  void SetUp() override {
    desk().clear_log();
    desk().set_profile(std::nullopt);
    desk().clock().set_today(std::chrono::year{2026} / 12 / 15);
  }
  static DeskSession& desk() { return DeskSession::get(); }

  // Heads are the hashes of the document's latest changes. They move with a change even if it
  // writes the same values again, so equal heads show more than equal content: a refused update
  // added nothing to the history.
  static std::vector<crdt::ChangeHash> profile_heads() {
    const DocumentHandle handle =
        require_document(*desk().session()->documents, "procedure_log.profile");
    return testing::with_document(handle,
                                  [](DocumentState& state) { return state.document.heads(); });
  }

  // Opens the vault again after session.remove(). The assertion ends only this function on
  // failure, not the test that called it.
  static void reopen() {
    ASSERT_TRUE(open_session(*core_state(), testing::master_key(0x11), testing::vault_id(0x22)));
  }
};

// Steps are sent with 2025 before 2024 and come back sorted by date. Each refusal is then checked
// against that stored engagement.
TEST_F(ComplianceDispatch, EngagementCrossesInDateOrderAndRefusalsKeepTheStore) {
  const auto stored = engagement_of(async_call(
      kUpdateEngagement, steps_request({{{2025, 1, 1}, 2500, 5500}, {{2024, 1, 1}, 3000, 5000}})));
  const WireEngagement expected{{{{2024, 1, 1}, 3000, 5000}, {{2025, 1, 1}, 2500, 5500}}, 24};
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, expected);
  // The update already answered with this state; reading it with the other operation shows that it
  // was stored and not just echoed.
  EXPECT_EQ(engagement_of(async_call(kEngagement, {})), expected);

  struct Case {
    const char* name;
    std::vector<WireStep> steps;
    int expected;
  };
  // The first two cases hold two errors each, and the code returned shows which check runs first.
  // A repeated date alone gives kInvalidInput and 2101 alone gives kInvalidDate, yet combined with
  // a later error each yields to the other code. The year 67536 would become 2000 if cut to 16
  // bits. With 24 steps allowed, 25 is the first count refused.
  const Case cases[] = {
      // Every step's date and rates are read before the repeated date...
      {"repeat, then 30 February",
       {{{2024, 1, 1}, 0, 0}, {{2024, 1, 1}, 0, 0}, {{2025, 2, 30}, 0, 0}},
       kInvalidDate},
      // ...and before the supported years.
      {"2101, then a rate of 10001",
       {{{2101, 1, 1}, 0, 0}, {{2024, 1, 1}, 10001, 0}},
       kInvalidInput},
      {"same date twice", {{{2024, 1, 1}, 1, 1}, {{2024, 1, 1}, 2, 2}}, kInvalidInput},
      {"opposable rate 10001", {{{2024, 1, 1}, 0, 10001}}, kInvalidInput},
      {"2101", {{{2101, 1, 1}, 0, 0}}, kInvalidDate},
      {"wire year 67536", {{{67536, 1, 1}, 0, 0}}, kInvalidDate},
      {"day 0", {{{2024, 1, 0}, 0, 0}}, kInvalidDate},
      {"25 steps", yearly_steps(1990, 25), kInvalidInput},
      {"26 steps", yearly_steps(1990, 26), kInvalidInput},
  };
  // Taken after the accepted update, so it is the state that each refused one must leave
  // untouched.
  const auto heads = profile_heads();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(code_of(async_call(kUpdateEngagement, steps_request(c.steps))), c.expected);
    EXPECT_EQ(profile_heads(), heads);
    EXPECT_EQ(engagement_of(async_call(kEngagement, {})), expected);
  }

  // 24 steps, the most, cross whole and survive a lock and an unlock.
  const auto full =
      engagement_of(async_call(kUpdateEngagement, steps_request(yearly_steps(1990, 24))));
  ASSERT_TRUE(full);
  EXPECT_EQ(*full, (WireEngagement{yearly_steps(1990, 24), 24}));
  // Removing the session locks the vault. Both operations must then answer kLocked, even the
  // update, whose empty list would be valid in an open session.
  core_state()->session.remove();
  EXPECT_EQ(code_of(async_call(kEngagement, {})), kLocked);
  EXPECT_EQ(code_of(async_call(kUpdateEngagement, steps_request({}))), kLocked);
  reopen();
  // The session that held the engagement is gone, so an equal answer here has been read back from
  // the vault.
  EXPECT_EQ(engagement_of(async_call(kEngagement, {})), full);

  // An empty list clears it.
  EXPECT_EQ(engagement_of(async_call(kUpdateEngagement, steps_request({}))),
            (WireEngagement{{}, 24}));
  // No steps is a valid state, and the limit of 24 is still sent with it.
  EXPECT_EQ(engagement_of(async_call(kEngagement, {})), (WireEngagement{{}, 24}));
}

// id and kind are the numeric values of the core's enumerations. from is filled only for a rule
// that has yet to take effect, and value only for an obligation that carries a figure.
struct WireObligation {
  std::uint32_t id = 0;
  std::uint32_t kind = 0;
  std::optional<WireDate> from;
  std::optional<std::int64_t> value;
  friend bool operator==(const WireObligation&, const WireObligation&) = default;
};

// profile_set and the obligations of a reply to 16.
std::optional<std::pair<bool, std::vector<WireObligation>>> obligations() {
  const auto reply = async_call(kObligations, {});
  // A missing reply records no failure here; callers assert on the optional before using it.
  if (!reply) return std::nullopt;
  ReplyReader reader(*reply);
  if (reader.action() != 0) {
    ADD_FAILURE() << "error " << error_code_of(*reply);
    return std::nullopt;
  }
  const bool profile_set = reader.boolean();
  std::vector<WireObligation> list;
  for (std::uint32_t n = reader.u32(); n > 0; --n) {
    WireObligation obligation;
    obligation.id = reader.u32();
    obligation.kind = reader.u32();
    // A byte of 1 says that a date follows. Without it no date bytes are sent, so reading one
    // regardless would shift the remaining fields.
    if (reader.u8() == 1) obligation.from = read_date(reader);
    obligation.value = reader.optional_i64();
    list.push_back(obligation);
  }
  EXPECT_TRUE(reader.at_end());
  return std::make_pair(profile_set, std::move(list));
}

TEST_F(ComplianceDispatch, ObligationsCrossWithKindDateAndAmount) {
  using Id = ComplianceObligationId;
  // Casts the enumerators to the words expected on the wire, and by default leaves out date and
  // value, which few obligations have.
  const auto row = [](Id id, ComplianceObligationKind kind,
                      std::optional<WireDate> from = std::nullopt,
                      std::optional<std::int64_t> value = std::nullopt) {
    return WireObligation{static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(kind), from,
                          value};
  };
  constexpr auto rule = ComplianceObligationKind::rule;
  constexpr auto allowed = ComplianceObligationKind::allowed;
  // Both the profile and the day belong to a case, since the list depends on each of them.
  struct Case {
    const char* name;
    BillingProfile profile;
    std::chrono::year_month_day today;
    std::vector<WireObligation> expected;
  };
  // Lists are compared in order, so a moved obligation fails like a missing one. The last two
  // cases share a profile and are one day apart: on 31 December 2026 the prescriptions rule
  // carries its start date of 1 January 2027, and on that day itself the date disappears while the
  // rule stays.
  const Case cases[] = {
      {"sector two under optam, surgery",
       {Specialty::surgeryObstetrics, ConventionSector::two, PracticeOption::optam},
       std::chrono::year{2026} / 12 / 15,
       {row(Id::writtenEstimate, rule, {}, 7000), row(Id::feeDisplay, rule),
        row(Id::tactAndMeasure, rule), row(Id::noOverFeeForC2S, rule),
        row(Id::opposableInEmergency, rule), row(Id::particularRequirementFile, rule),
        row(Id::conventionCounterparts, allowed), row(Id::freeFeesWithMeasure, allowed),
        row(Id::excessivePracticeWatch, rule, {}, 15000), row(Id::optamEngagements, rule),
        row(Id::optamAmendments, rule), row(Id::optamPrime, allowed),
        row(Id::optamModifierT, allowed)}},
      {"sector one under optam-aco",
       {Specialty::surgeryObstetrics, ConventionSector::one, PracticeOption::optamAco},
       std::chrono::year{2026} / 12 / 15,
       {row(Id::writtenEstimate, rule, {}, 7000), row(Id::feeDisplay, rule),
        row(Id::tactAndMeasure, rule), row(Id::noOverFeeForC2S, rule),
        row(Id::opposableInEmergency, rule), row(Id::particularRequirementFile, rule),
        row(Id::sectorOneOverFeeCases, rule), row(Id::outsideCarePathwayCap, rule, {}, 175),
        row(Id::conventionCounterparts, allowed), row(Id::optamEngagements, rule),
        row(Id::optamAmendments, rule), row(Id::optamAcoModifiers, allowed)}},
      {"not contracted, the day before the prescriptions rule",
       {Specialty::other, ConventionSector::notContracted, PracticeOption::none},
       std::chrono::year{2026} / 12 / 31,
       {row(Id::writtenEstimate, rule, {}, 7000), row(Id::feeDisplay, rule),
        row(Id::tactAndMeasure, rule), row(Id::notContractedFees, allowed),
        row(Id::notContractedPrescriptions, rule, WireDate{2027, 1, 1}),
        row(Id::notContractedReturn, allowed)}},
      {"not contracted, from that day on",
       {Specialty::other, ConventionSector::notContracted, PracticeOption::none},
       std::chrono::year{2027} / 1 / 1,
       {row(Id::writtenEstimate, rule, {}, 7000), row(Id::feeDisplay, rule),
        row(Id::tactAndMeasure, rule), row(Id::notContractedFees, allowed),
        row(Id::notContractedPrescriptions, rule), row(Id::notContractedReturn, allowed)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Profile and clock are set for each case because the request carries neither: the core reads
    // both when it answers.
    desk().set_profile(c.profile);
    desk().clock().set_today(c.today);
    const auto state = obligations();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->first);
    EXPECT_EQ(state->second, c.expected);
  }

  // Having no profile is not an error: the reply succeeds, with profile_set false and no
  // obligations.
  desk().set_profile(std::nullopt);
  const auto none = obligations();
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->first);
  EXPECT_TRUE(none->second.empty());

  // The lock comes last because the session it removes is the one used above, and reopen gives it
  // back to the tests that follow.
  core_state()->session.remove();
  EXPECT_EQ(code_of(async_call(kObligations, {})), kLocked);
  reopen();
}

// One period of the report. Both rates are shares of the base amount in hundredths of a percent:
// 18000 of over-fees on a base of 32000 is 5625, or 56.25 %.
struct WireWindow {
  std::uint32_t kind = 0;
  WireDate start, end;
  std::vector<std::uint32_t> counts;  // procedures, over-fees, above, incomplete, unpriced
  std::vector<std::int64_t> amounts;  // base, over-fees, opposable
  std::optional<std::int64_t> over_fee_rate, opposable_rate;
  // Where the window stands against the engagement. Both gaps are positive when the limit is
  // missed: over_fee_gap is the rate minus its maximum, opposable_gap the minimum minus the rate.
  // margin is in cents, the over-fees allowed on the base minus those charged, so it turns
  // negative once the maximum is passed.
  struct Position {
    std::uint16_t max_over_fee = 0, min_opposable = 0;
    std::int64_t over_fee_gap = 0, opposable_gap = 0;
    std::uint32_t respect = 0;
    std::int64_t margin = 0;
    friend bool operator==(const Position&, const Position&) = default;
  };
  std::optional<Position> position;
  friend bool operator==(const WireWindow&, const WireWindow&) = default;
};

// The windows share one reference rate and one mode. The mode tells an empty list for want of a
// profile from windows that merely have no position.
struct WireTracking {
  std::int64_t reference_rate = 0;
  std::uint32_t mode = 0;
  std::vector<WireWindow> windows;
};

std::optional<WireTracking> tracking() {
  const auto reply = async_call(kTracking, {});
  if (!reply) return std::nullopt;
  ReplyReader reader(*reply);
  if (reader.action() != 0) {
    ADD_FAILURE() << "error " << error_code_of(*reply);
    return std::nullopt;
  }
  WireTracking report;
  report.reference_rate = reader.i64();
  report.mode = reader.u32();
  for (std::uint32_t n = reader.u32(); n > 0; --n) {
    WireWindow window;
    window.kind = reader.u32();
    window.start = read_date(reader);
    window.end = read_date(reader);
    // Five counts and three amounts are sent without a length before them, so these loop bounds
    // are part of the wire layout.
    for (int i = 0; i < 5; ++i) window.counts.push_back(reader.u32());
    for (int i = 0; i < 3; ++i) window.amounts.push_back(reader.i64());
    window.over_fee_rate = reader.optional_i64();
    window.opposable_rate = reader.optional_i64();
    // The position is optional as a block: after a byte of 1 its six fields follow together,
    // otherwise none is sent.
    if (reader.u8() == 1) {
      WireWindow::Position position;
      position.max_over_fee = reader.u16();
      position.min_opposable = reader.u16();
      position.over_fee_gap = reader.i64();
      position.opposable_gap = reader.i64();
      position.respect = reader.u32();
      position.margin = reader.i64();
      window.position = position;
    }
    report.windows.push_back(std::move(window));
  }
  EXPECT_TRUE(reader.at_end());
  return report;
}

// Builds a small history around 15 June 2025 and compares the windows field by field, first with
// an engagement, then without steps, then without a profile.
TEST_F(ComplianceDispatch, TrackingGoldenCrossesWindowByWindow) {
  desk().clock().set_today(std::chrono::year{2025} / 6 / 15);
  desk().set_profile(
      BillingProfile{Specialty::surgeryObstetrics, ConventionSector::two, PracticeOption::optam});
  ASSERT_TRUE(engagement_of(async_call(
      kUpdateEngagement, steps_request({{{2024, 1, 1}, 3000, 5000}, {{2025, 1, 1}, 2500, 5500}}))));
  const std::string a = desk().act_a();
  const std::string b = desk().act_b();
  // On the first day of the previous year, so that window must include its own start. The over-fee
  // of 0 makes the act count as opposable.
  desk().save(procedure_on({2024, 1, 1}, {billed(b)}, 0));
  desk().save(procedure_on({2024, 3, 10}, {billed(b)}, 2000));
  desk().save(procedure_on({2024, 9, 1}, {billed(a)}, 0));
  // The single procedure counted as above in the two windows that reach into 2025.
  desk().save(procedure_on({2025, 2, 1}, {billed(a)}, 15000));
  desk().save(procedure_on({2025, 4, 1}, {billed(a)}, 3000));
  // No over-fee was entered, so this is the incomplete one: it is counted apart and adds nothing
  // to the base.
  desk().save(procedure_on({2025, 5, 1}, {billed(b)}));
  // The unknown act has no price. The procedure is counted as unpriced, and its 1000 stays out of
  // the over-fees, which are 15000 + 3000 = 18000.
  desk().save(procedure_on({2025, 5, 2}, {billed(desk().act_unknown())}, 1000));
  // Dated the day after the clock, so no window counts it.
  desk().save(procedure_on({2025, 6, 16}));

  const auto kind = [](TrackingWindowKind k) { return static_cast<std::uint32_t>(k); };
  const auto level = [](RespectLevel l) { return static_cast<std::uint32_t>(l); };
  // The rolling window starts on the first of a month, eleven months before the current one. Its
  // margin is 25 % of 32000, or 8000, minus 18000, giving -10000. In the year to date, 18000 /
  // 22000 is 81.818 %, rounded to 8182. The previous year is held to the 2024 step, 30 % of 20000
  // being 6000, minus 2000, giving 4000; its negative gaps mean respected. The rolling window also
  // covers part of 2024, yet it is measured against the 2025 step.
  const std::vector<WireWindow> expected = {
      {kind(TrackingWindowKind::rolling12Months),
       {2024, 7, 1},
       {2025, 6, 15},
       {3, 2, 1, 1, 1},
       {32000, 18000, 10000},
       5625,
       3125,
       WireWindow::Position{2500, 5500, 5625 - 2500, 5500 - 3125, level(RespectLevel::termination),
                            -10000}},
      {kind(TrackingWindowKind::yearToDate),
       {2025, 1, 1},
       {2025, 6, 15},
       {2, 2, 1, 1, 1},
       {22000, 18000, 0},
       8182,
       0,
       WireWindow::Position{2500, 5500, 8182 - 2500, 5500, level(RespectLevel::termination),
                            -12500}},
      {kind(TrackingWindowKind::previousYear),
       {2024, 1, 1},
       {2024, 12, 31},
       {3, 1, 0, 0, 0},
       {20000, 2000, 15000},
       1000,
       7500,
       WireWindow::Position{3000, 5000, 1000 - 3000, 5000 - 7500, level(RespectLevel::respected),
                            4000}},
  };
  const auto engaged = tracking();
  ASSERT_TRUE(engaged);
  EXPECT_EQ(engaged->reference_rate, 15000);
  EXPECT_EQ(engaged->mode, static_cast<std::uint32_t>(TrackingMode::engaged));
  // The sizes must agree before the loop indexes both lists.
  ASSERT_EQ(engaged->windows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(engaged->windows[i], expected[i]);
  }

  // An empty engagement: observed only, the same windows without a position.
  ASSERT_TRUE(engagement_of(async_call(kUpdateEngagement, steps_request({}))));
  const auto observed = tracking();
  ASSERT_TRUE(observed);
  EXPECT_EQ(observed->mode, static_cast<std::uint32_t>(TrackingMode::observedOnly));
  ASSERT_EQ(observed->windows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    // Only the position is taken away, so counts, amounts and rates must be the same with or
    // without an engagement.
    WireWindow unplaced = expected[i];
    unplaced.position.reset();
    EXPECT_EQ(observed->windows[i], unplaced);
  }

  // Without a profile nothing is tracked.
  desk().set_profile(std::nullopt);
  // The procedures and the empty engagement are still stored; only the profile is gone, and that
  // alone empties the report.
  const auto none = tracking();
  ASSERT_TRUE(none);
  EXPECT_EQ(none->mode, static_cast<std::uint32_t>(TrackingMode::notApplicable));
  EXPECT_TRUE(none->windows.empty());

  core_state()->session.remove();
  EXPECT_EQ(code_of(async_call(kTracking, {})), kLocked);
  reopen();
}

}  // namespace
}  // namespace tavrel::core
