// The analytics operation through the bridge's dispatch on a real vault:
// the first quarter of 2025 with each comparison and with two filters,
// decoded from the replies and compared with figures worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "analytics_fixture.h"

namespace tavrel::core::testing {
namespace {

using namespace analytics_fixture;

class AnalyticsOperations : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    open_reporting_log(quarter_log(), catalog_items(), true, [] {});
  }

  static Decoded analytics(Comparison comparison,
                           std::vector<procedure_log::CrossFilter> filters = {}) {
    return quarter_analytics(comparison, std::move(filters));
  }
};

TEST_F(AnalyticsOperations, FirstQuarterWithoutComparison) {
  const Decoded d = analytics(Comparison::none);
  EXPECT_EQ(d.period, (core::DateRange{day(2025, 1, 1), day(2025, 3, 31)}));
  EXPECT_EQ(d.comparison_period, std::nullopt);
  // Span 89 days: by week, 14 Mondays from 2024-12-30.
  EXPECT_EQ(d.granularity, procedure_log::Granularity::week);
  ASSERT_EQ(d.series.size(), 14u);
  EXPECT_EQ(d.series[0], (bridge::SeriesPoint{day(2024, 12, 30), 1, 4999, 10000, {}, {}, {}}));
  EXPECT_EQ(d.series[13], (bridge::SeriesPoint{day(2025, 3, 31), 1, 7000, 5000, {}, {}, {}}));
  EXPECT_EQ(d.procedures, (procedure_log::Kpi{4, {}, {}}));
  // 4999 + 7000 + 5000 + 0 over four recorded over-fees.
  EXPECT_EQ(d.over_fees.value, 16999);
  EXPECT_EQ(d.average_over_fee, (procedure_log::AverageKpi{4249, {}}));
  // All four are 60 days old by 2026-12-15; 1, 2 and 4 are documented.
  EXPECT_EQ(d.follow_up, (procedure_log::FollowUpKpi{4, 3, 1, 0.75, {}}));
  EXPECT_EQ(d.theatre_time.value, 75);
  EXPECT_EQ(d.average_duration.value, 38);
  // Hernia twice (1 counts once), hip, and the removed type with an empty
  // label: equal counts by label, the empty one first.
  EXPECT_EQ(d.surgery_types,
            (std::vector<bridge::CategoryShare>{
                {procedure_log::CategoryKind::value, kHernia.to_string(), "Hernie", 2},
                {procedure_log::CategoryKind::value, kRemovedType.to_string(), "", 1},
                {procedure_log::CategoryKind::value, kHip.to_string(), "Hanche", 1}}));
  EXPECT_EQ(d.laboratories, (std::vector<bridge::CategoryShare>{
                                {procedure_log::CategoryKind::value, kLab.to_string(), "Labo", 1},
                                {procedure_log::CategoryKind::unspecified, {}, {}, 3}}));
  EXPECT_EQ(d.durations,
            (std::vector<bridge::DurationShare>{{kHip.to_string(), "Hanche", 45, 1},
                                                {kHernia.to_string(), "Hernie", 30, 1}}));
  ASSERT_EQ(d.fee_brackets.size(), 6u);
  EXPECT_EQ(d.fee_brackets[0].second, 1u);  // zero
  EXPECT_EQ(d.fee_brackets[1].second, 1u);  // under 50
  EXPECT_EQ(d.fee_brackets[2].second, 2u);  // 50 to 100
  EXPECT_TRUE(d.profile_set);
  // CCAM 100.00 + 50.00 + 0 (unpriced) + 40.00; redevance 10 % of each but
  // 2's, operated after the change: 10.00 + 6.25 + 0 + 4.00.
  EXPECT_EQ(d.ccam.value, 19000);
  EXPECT_EQ(d.fees.value, 19000 + 16999);
  EXPECT_EQ(d.net.value, 19000 + 16999 - 2025);
  EXPECT_EQ(d.received.value, 7000);
  // 1: 149.99 − 50.00; 2 settled; 3 unpriced; 4: 40.00.
  EXPECT_EQ(d.outstanding.value, 9999 + 4000);
  EXPECT_EQ(d.to_collect, 2u);
  EXPECT_EQ(d.unpriced, 1u);
  EXPECT_EQ(d.payments, (decltype(d.payments){{procedure_log::PaymentStatus::unpaid, 1},
                                              {procedure_log::PaymentStatus::partial, 2},
                                              {procedure_log::PaymentStatus::paid, 1}}));
  // Ages 45, 14 and 9: 22.67 → 23.
  EXPECT_EQ(d.average_age.value, 23);
  EXPECT_EQ(d.complications, (procedure_log::RateKpi{2, 1, 0.5, {}}));
  // Only 2 carries a written estimate (70.00), not given.
  EXPECT_EQ(d.estimates, (procedure_log::RateKpi{1, 0, 0.0, {}}));
  EXPECT_EQ(d.to_check.value, 2);
  EXPECT_EQ(d.alerts, (std::vector<procedure_log::AlertShare>{
                          {procedure_log::ComplianceRule::overFeeInEmergency,
                           procedure_log::ComplianceSeverity::danger, 1},
                          {procedure_log::ComplianceRule::overFeeOnC2S,
                           procedure_log::ComplianceSeverity::danger, 1},
                          {procedure_log::ComplianceRule::writtenEstimate,
                           procedure_log::ComplianceSeverity::warning, 1}}));
  // Over-fees above 0 without a reason: 1, 2 and 3.
  ASSERT_EQ(d.reasons.size(), 4u);
  EXPECT_EQ(d.reasons.back().second, 3u);
  ASSERT_EQ(d.beneficiaries.size(), 3u);
  EXPECT_EQ(d.beneficiaries[1].second, 1u);
}

TEST_F(AnalyticsOperations, EachComparison) {
  const Decoded previous = analytics(Comparison::previousPeriod);
  EXPECT_EQ(previous.comparison_period, (core::DateRange{day(2024, 10, 1), day(2024, 12, 31)}));
  // 6 alone: 4 against 1.
  EXPECT_EQ(previous.procedures, (procedure_log::Kpi{4, 1, 3.0}));
  EXPECT_EQ(previous.over_fees, (procedure_log::Kpi{16999, 7000, (16999.0 - 7000) / 7000}));
  EXPECT_EQ(previous.estimates.previous_rate, 1.0);
  EXPECT_EQ(previous.average_duration, (procedure_log::AverageKpi{38, {}}));
  // The comparison's one procedure falls in its last weekly bucket.
  ASSERT_EQ(previous.series.size(), 14u);
  EXPECT_EQ(previous.series[13].previous_procedures, 1);
  EXPECT_EQ(previous.series[0].previous_procedures, 0);

  const Decoded year = analytics(Comparison::previousYear);
  EXPECT_EQ(year.comparison_period, (core::DateRange{day(2024, 1, 1), day(2024, 3, 31)}));
  EXPECT_EQ(year.procedures, (procedure_log::Kpi{4, 1, 3.0}));
  EXPECT_EQ(year.ccam, (procedure_log::Kpi{19000, 5000, (19000.0 - 5000) / 5000}));
  EXPECT_EQ(year.follow_up.previous_rate, 0.0);
}

TEST_F(AnalyticsOperations, TwoFiltersTogether) {
  procedure_log::CrossFilter hernia{
      FilterDimension::surgeryType, kHernia.to_string(), "Hernie", {}, {}, {}, {}, {}, {}};
  procedure_log::CrossFilter partial{
      FilterDimension::payment, {}, {}, {}, {}, {}, {}, {}, procedure_log::PaymentStatus::partial};
  // Hernia: 1 and 4; partly paid among them: 1 only.
  const Decoded d = analytics(Comparison::previousYear, {hernia, partial});
  EXPECT_EQ(d.procedures, (procedure_log::Kpi{1, 0, {}}));
  EXPECT_EQ(d.ccam.value, 10000);
  EXPECT_EQ(d.received.value, 5000);
  // An empty laboratory filter keeps the procedures without one: 2, 3, 4.
  procedure_log::CrossFilter no_lab{FilterDimension::laboratory, "", {}, {}, {}, {}, {}, {}, {}};
  EXPECT_EQ(analytics(Comparison::none, {no_lab}).procedures.value, 3);
}

}  // namespace
}  // namespace tavrel::core::testing
