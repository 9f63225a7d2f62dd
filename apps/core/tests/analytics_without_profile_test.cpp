// The analytics operation through the bridge's dispatch on a vault with no
// billing profile: the first quarter of 2025 that the profiled tests read,
// with each comparison and with two filters. Without a profile no CCAM
// amount can be computed: every procedure with acts is unpriced at 0, the
// fees are the over-fees alone, nothing is outstanding, and the payment
// states are judged on what was received.
#include <gtest/gtest.h>

#include "analytics_fixture.h"

namespace tavrel::core::testing {
namespace {

using namespace analytics_fixture;

class AnalyticsWithoutProfile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    open_reporting_log(quarter_log(), catalog_items(), false, [] {});
  }
};

TEST_F(AnalyticsWithoutProfile, FirstQuarterWithoutComparison) {
  const Decoded d = quarter_analytics(Comparison::none);
  EXPECT_FALSE(d.profile_set);
  // What does not depend on the profile stays as with one.
  EXPECT_EQ(d.procedures, (procedure_log::Kpi{4, {}, {}}));
  EXPECT_EQ(d.over_fees.value, 16999);
  ASSERT_EQ(d.fee_brackets.size(), 6u);
  EXPECT_EQ(d.fee_brackets[2].second, 2u);
  // The four procedures of the quarter all have acts: CCAM 0 each.
  EXPECT_EQ(d.ccam, (procedure_log::Kpi{0, {}, {}}));
  EXPECT_EQ(d.fees, (procedure_log::Kpi{16999, {}, {}}));
  // No redevance on a CCAM amount of 0.
  EXPECT_EQ(d.net, (procedure_log::Kpi{16999, {}, {}}));
  EXPECT_EQ(d.received, (procedure_log::Kpi{7000, {}, {}}));
  EXPECT_EQ(d.outstanding, (procedure_log::Kpi{0, {}, {}}));
  EXPECT_EQ(d.to_collect, 0u);
  EXPECT_EQ(d.unpriced, 4u);
  // 4 received nothing; 1 (50.00) and 3 (20.00) received something; 2 is
  // settled. None is paid on its amounts, since nothing is due.
  EXPECT_EQ(d.payments, (decltype(d.payments){{procedure_log::PaymentStatus::unpaid, 1},
                                              {procedure_log::PaymentStatus::partial, 2},
                                              {procedure_log::PaymentStatus::paid, 1}}));
  ASSERT_EQ(d.series.size(), 14u);
  EXPECT_EQ(d.series[0], (bridge::SeriesPoint{day(2024, 12, 30), 1, 4999, 0, {}, {}, {}}));
  EXPECT_EQ(d.series[13], (bridge::SeriesPoint{day(2025, 3, 31), 1, 7000, 0, {}, {}, {}}));
}

TEST_F(AnalyticsWithoutProfile, EachComparison) {
  // Both periods price at 0: the CCAM figure has no change to show.
  const Decoded previous = quarter_analytics(Comparison::previousPeriod);
  EXPECT_EQ(previous.procedures, (procedure_log::Kpi{4, 1, 3.0}));
  EXPECT_EQ(previous.ccam, (procedure_log::Kpi{0, 0, {}}));
  EXPECT_EQ(previous.fees, (procedure_log::Kpi{16999, 7000, (16999.0 - 7000) / 7000}));
  EXPECT_EQ(previous.series[13].previous_ccam_amount, 0);

  const Decoded year = quarter_analytics(Comparison::previousYear);
  EXPECT_EQ(year.procedures, (procedure_log::Kpi{4, 1, 3.0}));
  EXPECT_EQ(year.ccam, (procedure_log::Kpi{0, 0, {}}));
  // The comparison's one procedure, 2024-02-29: B with an over-fee of 10.00.
  EXPECT_EQ(year.fees, (procedure_log::Kpi{16999, 1000, (16999.0 - 1000) / 1000}));
  EXPECT_EQ(year.outstanding, (procedure_log::Kpi{0, 0, {}}));
}

TEST_F(AnalyticsWithoutProfile, TwoFiltersTogether) {
  procedure_log::CrossFilter hernia{
      FilterDimension::surgeryType, kHernia.to_string(), "Hernie", {}, {}, {}, {}, {}, {}};
  procedure_log::CrossFilter partial{
      FilterDimension::payment, {}, {}, {}, {}, {}, {}, {}, procedure_log::PaymentStatus::partial};
  // Hernia: 1 and 4; partly paid among them, on what was received: 1 only.
  const Decoded d = quarter_analytics(Comparison::previousYear, {hernia, partial});
  EXPECT_EQ(d.procedures, (procedure_log::Kpi{1, 0, {}}));
  EXPECT_EQ(d.ccam.value, 0);
  EXPECT_EQ(d.received.value, 5000);
  EXPECT_EQ(d.unpriced, 1u);
  // Settled is paid even without a profile: 2 alone.
  procedure_log::CrossFilter paid{FilterDimension::payment,          {}, {}, {}, {}, {}, {}, {},
                                  procedure_log::PaymentStatus::paid};
  EXPECT_EQ(quarter_analytics(Comparison::none, {paid}).procedures.value, 1);
}

}  // namespace
}  // namespace tavrel::core::testing
