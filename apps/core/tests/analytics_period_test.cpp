// The periods and the scope of a report: comparison ranges, granularity and
// buckets on the calendar, the procedures kept by the period and the cross
// filters, and the once-only pricing of what is kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "entry_fixture.h"
#include "modules/procedure_log/application/analytics/period/calendar_periods.h"
#include "modules/procedure_log/application/analytics/period/procedure_dimensions.h"
#include "modules/procedure_log/application/analytics/period/procedure_scope.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::id;
using testing::payment;
using testing::ymd;

// Both days belong to the range: a single day is written range(d, d), and the scope tests below
// keep procedures operated on either end.
DayRange range(CalendarDate first, CalendarDate last) { return DayRange{first, last}; }

TEST(AnalyticsPeriods, ComparisonRanges) {
  struct Case {
    DayRange period;
    Comparison comparison;
    // Empty when no comparison is asked for, so that case checks that no range comes back at all.
    std::optional<DayRange> expected;
  };
  const Case cases[] = {
      {range(ymd(2025, 1, 1), ymd(2025, 3, 31)), Comparison::none, std::nullopt},
      // Whole months: three months just before.
      {range(ymd(2025, 1, 1), ymd(2025, 3, 31)), Comparison::previousPeriod,
       range(ymd(2024, 10, 1), ymd(2024, 12, 31))},
      // A whole February is followed by a whole January, not 28 days back.
      {range(ymd(2025, 2, 1), ymd(2025, 2, 28)), Comparison::previousPeriod,
       range(ymd(2025, 1, 1), ymd(2025, 1, 31))},
      // 10 days: the 10 days before.
      {range(ymd(2025, 1, 10), ymd(2025, 1, 19)), Comparison::previousPeriod,
       range(ymd(2024, 12, 31), ymd(2025, 1, 9))},
      // A single day: the day before.
      {range(ymd(2025, 3, 1), ymd(2025, 3, 1)), Comparison::previousPeriod,
       range(ymd(2025, 2, 28), ymd(2025, 2, 28))},
      // 29 February has no day a year back: the month's last day.
      {range(ymd(2024, 2, 29), ymd(2024, 3, 31)), Comparison::previousYear,
       range(ymd(2023, 2, 28), ymd(2023, 3, 31))},
      {range(ymd(1900, 1, 1), ymd(1900, 12, 31)), Comparison::previousYear,
       range(ymd(1899, 1, 1), ymd(1899, 12, 31))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.comparison));
    EXPECT_EQ(comparison_range(c.period, c.comparison), c.expected);
  }
}

// The span is the last day minus the first, so 13 stands for 14 calendar days. Each limit is
// tested from both sides: up to 13 by day, 14 to 91 by week, 92 to 730 by month, and by quarter
// from 731.
TEST(AnalyticsPeriods, GranularityFollowsTheSpanInDays) {
  const CalendarDate start = ymd(2023, 1, 1);
  const std::pair<int, Granularity> cases[] = {
      {0, Granularity::day},       {13, Granularity::day},   {14, Granularity::week},
      {91, Granularity::week},     {92, Granularity::month}, {730, Granularity::month},
      {731, Granularity::quarter},
  };
  for (const auto& [span, expected] : cases) {
    // Days are added on the day count, which carries over month ends and the leap day of 2024: 731
    // days after 2023-01-01 is 2025-01-01.
    const CalendarDate end{std::chrono::sys_days{start} + std::chrono::days{span}};
    EXPECT_EQ(granularity_of(range(start, end)), expected) << span;
  }
}

TEST(AnalyticsPeriods, BucketStartsAndSeries) {
  // Wednesday 2025-01-08.
  EXPECT_EQ(bucket_start(ymd(2025, 1, 8), Granularity::week), ymd(2025, 1, 6));
  // A Monday is the start of its own week, so taking the start of a start changes nothing.
  EXPECT_EQ(bucket_start(ymd(2025, 1, 6), Granularity::week), ymd(2025, 1, 6));
  // Sunday belongs to the week of the Monday before it, across a year end.
  EXPECT_EQ(bucket_start(ymd(2025, 1, 5), Granularity::week), ymd(2024, 12, 30));
  // Months open on day 1 and quarters on the first of January, April, July or October; the last
  // day of a quarter must not slip into the next one.
  EXPECT_EQ(bucket_start(ymd(2025, 8, 19), Granularity::month), ymd(2025, 8, 1));
  EXPECT_EQ(bucket_start(ymd(2025, 12, 31), Granularity::quarter), ymd(2025, 10, 1));
  EXPECT_EQ(bucket_start(ymd(2025, 3, 31), Granularity::quarter), ymd(2025, 1, 1));

  // A week series starting on a Wednesday opens on the Monday before.
  EXPECT_EQ(bucket_dates(range(ymd(2025, 1, 8), ymd(2025, 1, 21)), Granularity::week),
            (std::vector{ymd(2025, 1, 6), ymd(2025, 1, 13), ymd(2025, 1, 20)}));
  // 2023-01-01..2025-01-01 spans 731 days: nine quarters, the last on the end day.
  const DayRange two_years = range(ymd(2023, 1, 1), ymd(2025, 1, 1));
  // Ties the range to the granularity used below: one day less would be a span of 730 and a series
  // by month.
  ASSERT_EQ(granularity_of(two_years), Granularity::quarter);
  const std::vector<CalendarDate> quarters = bucket_dates(two_years, Granularity::quarter);
  // Four quarters of 2023, four of 2024 and the one opened by 2025-01-01. The size is asserted
  // first because front and back need a vector that is not empty.
  ASSERT_EQ(quarters.size(), 9u);
  EXPECT_EQ(quarters.front(), ymd(2023, 1, 1));
  EXPECT_EQ(quarters.back(), ymd(2025, 1, 1));
  // The latest stored year ends its series without leaving the calendar.
  EXPECT_EQ(bucket_dates(range(ymd(2100, 10, 1), ymd(2100, 12, 31)), Granularity::quarter),
            (std::vector{ymd(2100, 10, 1)}));
}

// Fee brackets take cents and include their lower bound: 4999 is under 50, 5000 opens the next
// bracket. A missing over-fee and a recorded 0 are kept apart, and only an exact 0 falls in the
// zero bracket, so -1 lands in under50.
TEST(AnalyticsPeriods, FeeBracketsAndAgeBands) {
  const std::pair<std::optional<std::int64_t>, FeeBracket> brackets[] = {
      {std::nullopt, FeeBracket::notRecorded},
      {0, FeeBracket::zero},
      {-1, FeeBracket::under50},
      {4999, FeeBracket::under50},
      {5000, FeeBracket::from50To100},
      {9999, FeeBracket::from50To100},
      {10000, FeeBracket::from100To200},
      {20000, FeeBracket::from200},
  };
  for (const auto& [over_fee, bracket] : brackets) {
    EntryContent content;
    content.over_fee = over_fee;
    EXPECT_EQ(entry_fee_bracket(content), bracket);
  }
  // The age is the one on the day of surgery, and a birthday already counts: born 2000-06-15, the
  // patient is 17 on 2018-06-14 and 18 the day after. Surgery on the day of birth is age 0, under
  // 18; surgery the day before it gives no band.
  const std::pair<CalendarDate, std::optional<AgeBand>> ages[] = {
      {ymd(2018, 6, 14), AgeBand::under18},    {ymd(2018, 6, 15), AgeBand::from18To39},
      {ymd(2040, 6, 14), AgeBand::from18To39}, {ymd(2040, 6, 15), AgeBand::from40To59},
      {ymd(2060, 6, 15), AgeBand::from60To74}, {ymd(2075, 6, 15), AgeBand::from75},
      {ymd(2000, 6, 15), AgeBand::under18},    {ymd(2000, 6, 14), std::nullopt},
  };
  for (const auto& [surgery, band] : ages) {
    EntryContent content;
    content.birth_date = ymd(2000, 6, 15);
    content.surgery_date = surgery;
    EXPECT_EQ(entry_age_band(content), band);
  }
  // Without a birth date there is no band either, the same result as for a birth after the
  // surgery.
  EXPECT_EQ(entry_age_band(EntryContent{}), std::nullopt);
}

// Repeated surgery types and acts give one key, in order of first appearance, so a procedure done
// on both sides counts once: ids 1, 2, 1 become 1, 2. Tags come back as stored, repeats included,
// so a caller cannot rely on distinct keys for every dimension.
TEST(AnalyticsPeriods, DimensionKeysAreDistinctWhereTheyMustBe) {
  EntryContent content;
  content.surgery_types = {
      {id(1), LimbSide::left}, {id(2), std::nullopt}, {id(1), LimbSide::right}};
  // Three acts over two codifications: the first two share id 5 and must give a single key.
  content.acts.resize(3);
  content.acts[0].codification_id = id(5);
  content.acts[1].codification_id = id(5);
  content.acts[2].codification_id = id(6);
  content.tags = {id(7), id(7)};
  EXPECT_EQ(entry_dimension_keys(content, FilterDimension::surgeryType),
            (std::vector{id(1), id(2)}));
  EXPECT_EQ(entry_dimension_keys(content, FilterDimension::act), (std::vector{id(5), id(6)}));
  EXPECT_EQ(entry_dimension_keys(content, FilterDimension::tag), (std::vector{id(7), id(7)}));
  // An absent laboratory gives an empty list rather than a blank key; this is what a filter on "no
  // value" has to recognise.
  EXPECT_TRUE(entry_dimension_keys(content, FilterDimension::laboratory).empty());
}

// The number n ends up in the last byte of the id, where scoped_ids and the pricer below read it
// back.
ProcedureEntry entry(std::uint8_t n, CalendarDate date) {
  ProcedureEntry e;
  e.id = id(n, 0x50);
  e.content.surgery_date = date;
  return e;
}

// Reduces the kept entries to their numbers, in the order returned, so the expected lists below
// check the order of the log as well as the selection.
std::vector<std::uint8_t> scoped_ids(std::span<const ProcedureEntry> entries,
                                     const DayRange& period,
                                     const std::vector<ScopeFilter>& filters) {
  std::vector<std::uint8_t> ids;
  for (const ProcedureEntry& e : entries_in_scope(entries, period, filters)) {
    ids.push_back(e.id.bytes()[15]);
  }
  return ids;
}

// Entries 1 and 4 lie one day outside the quarter and 5 is deleted, so each case chooses among 2,
// 3 and 6. These three differ in which fields are filled, which lets one log test both a given
// value and a missing one.
TEST(AnalyticsScope, PeriodDeletionAndFilters) {
  const crypto::Uuid lab = id(30);
  const crypto::Uuid hernia = id(31);
  std::vector<ProcedureEntry> log;
  log.push_back(entry(1, ymd(2024, 12, 31)));  // the day before the range
  log.push_back(entry(2, ymd(2025, 1, 1)));    // first day
  log.back().content.laboratory = lab;
  // The same type on both sides: the hernia filter must still return procedure 2 once.
  log.back().content.surgery_types = {{hernia, LimbSide::left}, {hernia, LimbSide::right}};
  log.back().content.over_fee = 5000;
  log.back().content.sex = Sex::female;
  log.push_back(entry(3, ymd(2025, 3, 31)));  // last day
  log.back().content.satisfaction = Satisfaction::satisfied;
  log.back().content.over_fee = 0;
  log.back().content.birth_date = ymd(2030, 1, 1);  // after the surgery: no band
  log.push_back(entry(4, ymd(2025, 4, 1)));         // the day after
  log.push_back(entry(5, ymd(2025, 2, 1)));         // deleted
  // It is the presence of a deletion time that removes the entry, not its value: a default time is
  // enough.
  log.back().deleted_at = UtcTime{};
  log.push_back(entry(6, ymd(2025, 2, 2)));
  // Aged 35 at the surgery, so in the 18 to 39 band; 6 is the only entry of the three with a
  // usable birth date.
  log.back().content.birth_date = ymd(1990, 1, 1);

  const DayRange q1 = range(ymd(2025, 1, 1), ymd(2025, 3, 31));
  using Filters = std::vector<ScopeFilter>;
  // For most dimensions the value is an optional: filled, it asks for that value; empty, for the
  // procedures that have none. Fee bracket and payment take the plain enum, since a missing
  // over-fee has its own bracket, notRecorded.
  const auto of = [](FilterDimension dimension, ScopeValue value) {
    return ScopeFilter{dimension, std::move(value)};
  };
  // Filters add up: a procedure must pass each of them, even when two name the same dimension. The
  // outcome case returns nothing because no entry here records an outcome.
  const std::pair<Filters, std::vector<std::uint8_t>> cases[] = {
      {{}, {2, 3, 6}},
      {{of(FilterDimension::laboratory, std::optional<crypto::Uuid>())}, {3, 6}},
      {{of(FilterDimension::laboratory, std::optional(lab))}, {2}},
      {{of(FilterDimension::surgeryType, std::optional(hernia))}, {2}},
      {{of(FilterDimension::surgeryType, std::optional<crypto::Uuid>())}, {3, 6}},
      // Two ids of one dimension together select nothing.
      {{of(FilterDimension::surgeryType, std::optional(hernia)),
        of(FilterDimension::surgeryType, std::optional(id(32)))},
       {}},
      {{of(FilterDimension::satisfaction, std::optional<Satisfaction>())}, {2, 6}},
      {{of(FilterDimension::satisfaction, std::optional(Satisfaction::satisfied))}, {3}},
      {{of(FilterDimension::feeBracket, FeeBracket::zero)}, {3}},
      {{of(FilterDimension::feeBracket, FeeBracket::from50To100)}, {2}},
      {{of(FilterDimension::feeBracket, FeeBracket::notRecorded)}, {6}},
      {{of(FilterDimension::sex, std::optional<Sex>())}, {3, 6}},
      {{of(FilterDimension::ageBand, std::optional<AgeBand>())}, {2, 3}},
      {{of(FilterDimension::ageBand, std::optional(AgeBand::from18To39))}, {6}},
      {{of(FilterDimension::outcome, std::optional(PostOpOutcome::complications))}, {}},
      // Payment filters wait for the pricing.
      {{of(FilterDimension::payment, PaymentStatus::paid)}, {2, 3, 6}},
  };
  for (const auto& [filters, expected] : cases) {
    // Labels a failure with the dimension of the first filter, or -1 for the case without filters,
    // where front() must not be called.
    SCOPED_TRACE(filters.empty() ? -1 : static_cast<int>(filters.front().dimension));
    EXPECT_EQ(scoped_ids(log, q1, filters), expected);
  }
}

// Follows five procedures through scope, pricing and payment status. The pricer is a stub that
// counts its calls, since pricing must happen once per procedure kept by the period.
TEST(AnalyticsScope, PricesEachProcedureOnceAndFiltersByPayment) {
  RedevanceSchedule schedule;
  // Rates are in hundredths of a percent: 1000 is 10 %, and 1250 is the 12.5 % that applies from
  // 15 March, that day included.
  schedule.base_rate = 1000;
  schedule.changes.emplace(ymd(2025, 3, 15), 1250);
  std::vector<ProcedureEntry> log;
  // 1: priced, CCAM 12345 on the change day (12.5 %), over-fee 1000, 3000 received.
  log.push_back(entry(1, ymd(2025, 3, 15)));
  log.back().content.over_fee = 1000;
  log.back().content.payments = {payment(3000)};
  // 2: not priced, a payment received: partial, nothing outstanding.
  log.push_back(entry(2, ymd(2025, 3, 14)));
  log.back().content.payments = {payment(2000)};
  // 3: settled without payment: paid.
  log.push_back(entry(3, ymd(2025, 3, 1)));
  log.back().content.settled = true;
  // 4: priced, overpaid.
  log.push_back(entry(4, ymd(2025, 3, 2)));
  log.back().content.payments = {payment(20000)};
  log.push_back(entry(5, ymd(2025, 5, 1)));  // out of the period, never priced

  int calls = 0;
  // Holds calls by reference, so the counter can be set back to 0 between runs without building
  // the pricer again.
  const EntryPricer pricer = [&](const ProcedureEntry& e) {
    ++calls;
    ProcedurePricing pricing;
    const std::uint8_t n = e.id.bytes()[15];
    pricing.summary.priced = n != 2;
    // The 999 of the unpriced procedure is a marker: it must not reach any total, and
    // all[1].ccam_total is expected to be 0.
    pricing.summary.ccam_cents = n == 2 ? 999 : 12345;
    pricing.summary.over_fee_cents = e.content.over_fee.value_or(0);
    for (const EntryPayment& p : e.content.payments)
      pricing.summary.received_cents += p.amount_cents;
    pricing.summary.settled = e.content.settled;
    pricing.unpriced = n == 2;
    pricing.findings = {
        ComplianceFinding{ComplianceRule::writtenEstimate, ComplianceSeverity::warning, 7000}};
    return pricing;
  };
  const DayRange march = range(ymd(2025, 3, 1), ymd(2025, 3, 31));
  const std::vector<ScopedProcedure> all =
      priced_procedures_in_scope(log, march, {}, pricer, schedule);
  // Entry 5 is dropped by the period before pricing, hence four calls for a log of five.
  EXPECT_EQ(calls, 4);
  ASSERT_EQ(all.size(), 4u);
  // 12345 × 12.5 % = 1543.125 → 1543.
  EXPECT_EQ(all[0].redevance, 1543);
  EXPECT_EQ(all[0].ccam_total, 12345);
  EXPECT_EQ(all[0].over_fee, 1000);
  // CCAM plus over-fee less what was received: 10345 cents still due. Redevance plays no part in
  // what the patient owes.
  EXPECT_EQ(all[0].outstanding, 12345 + 1000 - 3000);
  EXPECT_EQ(all[0].payment, PaymentStatus::partial);
  EXPECT_EQ(all[0].findings.size(), 1u);
  // Without a price the CCAM total, the redevance and the amount due all stay at 0, while the
  // payment received still makes the status partial.
  EXPECT_EQ(all[1].ccam_total, 0);
  EXPECT_EQ(all[1].redevance, 0);
  EXPECT_TRUE(all[1].unpriced);
  EXPECT_EQ(all[1].payment, PaymentStatus::partial);
  EXPECT_EQ(all[1].outstanding, 0);
  // The settled mark alone is enough: nothing was received against 12345, yet the status is paid
  // and nothing is due.
  EXPECT_EQ(all[2].payment, PaymentStatus::paid);
  EXPECT_EQ(all[2].outstanding, 0);
  // 12345 × 10 % = 1234.5 → 1235, the day before the change.
  EXPECT_EQ(all[3].redevance, 1235);
  // 20000 received against 12345: the excess does not turn into a negative amount due.
  EXPECT_EQ(all[3].payment, PaymentStatus::paid);
  EXPECT_EQ(all[3].outstanding, 0);

  calls = 0;
  const std::vector<ScopeFilter> paid{{FilterDimension::payment, PaymentStatus::paid}};
  const std::vector<ScopedProcedure> only_paid =
      priced_procedures_in_scope(log, march, paid, pricer, schedule);
  // The payment status is known only after pricing, so the filter on it cannot spare any call:
  // four are priced to keep two.
  EXPECT_EQ(calls, 4);
  ASSERT_EQ(only_paid.size(), 2u);
  // The result points into the log instead of holding copies, so the log must outlive it and must
  // not be resized meanwhile.
  EXPECT_EQ(only_paid[0].entry, &log[2]);
  EXPECT_EQ(only_paid[1].entry, &log[3]);
  const std::vector<ScopeFilter> paid_and_partial{
      {FilterDimension::payment, PaymentStatus::paid},
      {FilterDimension::payment, PaymentStatus::partial}};
  // A procedure has one payment status, so two different ones asked for together match nothing.
  EXPECT_TRUE(priced_procedures_in_scope(log, march, paid_and_partial, pricer, schedule).empty());
}

// The amount is ccam × rate / 10000, rounded to the nearest cent with halves going up, toward
// positive infinity: 123.5 gives 124 and -123.5 gives -123.
TEST(AnalyticsScope, RedevanceAmounts) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const std::tuple<std::int64_t, std::uint16_t, std::int64_t> cases[] = {
      {12345, 1250, 1543},  // 1543.125
      {1235, 1000, 124},    // 123.5, the half rounds up
      {0, 10000, 0},
      {10000, 0, 0},
      {kMax, 10000, kMax},         // the product needs 128 bits
      {kMax, 1, 922337203685478},  // kMax / 10000 rounded
      {-1235, 1000, -123},         // −123.5 rounds up too
  };
  for (const auto& [ccam, rate, expected] : cases) {
    EXPECT_EQ(redevance_amount(ccam, rate), expected) << ccam << " at " << rate;
  }
}

}  // namespace
}  // namespace tavrel::core::procedure_log
