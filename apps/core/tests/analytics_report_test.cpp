// The figures of the analytics report over a small log priced by a stub:
// the empty period, the category lists cut to their top rows, follow-up
// eligibility, estimates and alerts, finance sums and the compared series.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "entry_fixture.h"
#include "modules/procedure_log/application/analytics/report/analytics_report_builder.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::id;
using testing::item;
using testing::ymd;

// The number n is the last byte of the id, the key by which StubPricer looks up its findings.
ProcedureEntry entry(std::uint8_t n, CalendarDate date) {
  ProcedureEntry e;
  e.id = id(n, 0x50);
  e.content.surgery_date = date;
  return e;
}

// Prices every procedure at 10000 cents with the given findings by the
// entry's last id byte, and counts the calls.
struct StubPricer {
  int calls = 0;
  // Pairs of an entry number and its findings. An entry without a pair gets none; if a number came
  // twice, the later pair would win.
  std::vector<std::pair<std::uint8_t, std::vector<ComplianceFinding>>> findings;

  // The pricer keeps a pointer to this stub, so the stub must stay in place for as long as the
  // pricer is used. Findings are read at each call, not copied here.
  EntryPricer bind() {
    return [this](const ProcedureEntry& e) {
      ++calls;
      ProcedurePricing pricing;
      pricing.summary.priced = true;
      pricing.summary.ccam_cents = 10000;
      pricing.summary.over_fee_cents = e.content.over_fee.value_or(0);
      for (const EntryPayment& p : e.content.payments) {
        pricing.summary.received_cents += p.amount_cents;
      }
      pricing.summary.settled = e.content.settled;
      for (const auto& [n, list] : findings) {
        if (n == e.id.bytes()[15]) pricing.findings = list;
      }
      return pricing;
    };
  }
};

// By default there is no comparison and the category lists are cut to their top rows; full_lists
// asks for every row, as an export does.
AnalyticsCriteria criteria(CalendarDate first, CalendarDate last,
                           Comparison comparison = Comparison::none, bool full_lists = false) {
  AnalyticsCriteria c;
  c.range = DayRange{first, last};
  c.comparison = comparison;
  c.full_lists = full_lists;
  return c;
}

// With nothing in the log, lists built from recorded ids are empty, while lists over a fixed set
// of values keep all their rows at 0 and the series keeps all its buckets. A reader of the report
// can thus count on those rows being there.
TEST(AnalyticsReport, EmptyPeriodHoldsZerosFixedRowsAndEveryBucket) {
  StubPricer stub;
  const EntryPricer pricer = stub.bind();
  const RedevanceSchedule schedule;
  const AnalyticsReport report = build_analytics_report(
      {}, {}, criteria(ymd(2025, 1, 1), ymd(2025, 3, 31), Comparison::previousPeriod),
      ymd(2025, 6, 1), AnalyticsPricing{pricer, schedule, true});
  // The quarter spans 89 days, within the 14 to 91 that are shown by week.
  EXPECT_EQ(report.granularity, Granularity::week);
  EXPECT_EQ(report.comparison_period, (DayRange{ymd(2024, 10, 1), ymd(2024, 12, 31)}));
  // A comparison of 0 gives no change.
  EXPECT_EQ(report.procedures, (Kpi{0, 0, std::nullopt}));
  EXPECT_EQ(report.average_over_fee, (AverageKpi{}));
  // Counts are 0 but rates are empty: with no eligible procedure there is nothing to divide by,
  // and a rate of 0 would read as a real result.
  EXPECT_EQ(report.follow_up, (FollowUpKpi{0, 0, 0, std::nullopt, std::nullopt}));
  EXPECT_TRUE(report.surgery_types.empty());
  EXPECT_TRUE(report.durations.empty());
  // From here on the sizes are those of fixed lists, whose rows do not depend on the log.
  EXPECT_EQ(report.outcomes.size(), 3u);
  EXPECT_EQ(report.satisfactions.size(), 6u);
  EXPECT_EQ(report.fee_brackets.size(), 6u);
  EXPECT_EQ(report.finance.payments.size(), 3u);
  EXPECT_EQ(report.patients.age_bands.size(), 6u);
  EXPECT_EQ(report.quality.reasons.size(), 4u);
  EXPECT_EQ(report.quality.beneficiaries.size(), 3u);
  EXPECT_EQ(report.quality.complications.rate, std::nullopt);
  // Mondays from 2024-12-30 to 2025-03-31: 14 weeks.
  ASSERT_EQ(report.series.size(), 14u);
  EXPECT_EQ(report.series.front().start, ymd(2024, 12, 30));
  // A comparison was asked for, so the previous figure is a 0 and not empty; it would be empty
  // without one.
  EXPECT_EQ(report.series.front().previous_procedures, 0);
  // The pricer is not called for either of the two periods.
  EXPECT_EQ(stub.calls, 0);
}

TEST(AnalyticsReport, CategoryListsKeepTheirTopRows) {
  // Ten surgery types a..j with 10 down to 1 procedures, three without any.
  std::vector<ProcedureEntry> log;
  std::vector<CatalogEntry> items;
  std::uint8_t n = 1;
  // Type number t gets the id 100 + t and 10 - t procedures, so the expected order is that of
  // creation. That makes 55 procedures, and 58 with the three added below, which fits the one-byte
  // number n.
  for (std::uint8_t type = 0; type < 10; ++type) {
    items.push_back(item(id(100 + type), CatalogKind::surgeryType,
                         std::string(1, static_cast<char>('a' + type))));
    for (int k = 0; k < 10 - type; ++k) {
      log.push_back(entry(n++, ymd(2025, 1, 10)));
      log.back().content.surgery_types = {{id(100 + type), std::nullopt}};
      // The laboratory reuses the id of the type to give both lists the same counts with two
      // different limits. No laboratory item exists in the catalog, so only the counts are checked
      // for that list.
      log.back().content.laboratory = id(100 + type);
    }
  }
  for (int k = 0; k < 3; ++k) log.push_back(entry(n++, ymd(2025, 1, 11)));
  const CatalogIndex catalogs = index_catalog_items(items);
  StubPricer stub;
  const EntryPricer pricer = stub.bind();
  const RedevanceSchedule schedule;
  const AnalyticsPricing pricing{pricer, schedule, true};

  const AnalyticsReport dashboard = build_analytics_report(
      log, catalogs, criteria(ymd(2025, 1, 1), ymd(2025, 1, 31)), ymd(2025, 6, 1), pricing);
  // Each of the 58 procedures is priced once, however many lists count it.
  EXPECT_EQ(stub.calls, static_cast<int>(log.size()));
  // Eight types, then the others row, then the unspecified one.
  ASSERT_EQ(dashboard.surgery_types.size(), 10u);
  EXPECT_EQ(dashboard.surgery_types[0], (CategoryRow{CategoryKind::value, id(100), "a", 10}));
  EXPECT_EQ(dashboard.surgery_types[7].count, 3u);
  // Sums the two types cut from the list, i with 2 and j with 1. The three procedures without a
  // type are not part of it: they have the row after.
  EXPECT_EQ(dashboard.surgery_types[8], (CategoryRow{CategoryKind::others, {}, {}, 3}));
  EXPECT_EQ(dashboard.surgery_types[9], (CategoryRow{CategoryKind::unspecified, {}, {}, 3}));
  // Laboratories keep six rows: the others row sums 4 + 3 + 2 + 1.
  ASSERT_EQ(dashboard.laboratories.size(), 8u);
  EXPECT_EQ(dashboard.laboratories[6], (CategoryRow{CategoryKind::others, {}, {}, 10}));

  const AnalyticsReport exported = build_analytics_report(
      log, catalogs, criteria(ymd(2025, 1, 1), ymd(2025, 1, 31), Comparison::none, true),
      ymd(2025, 6, 1), pricing);
  // With full lists the ten types all have their row and the others row disappears, leaving the
  // unspecified one last.
  ASSERT_EQ(exported.surgery_types.size(), 11u);
  EXPECT_EQ(exported.surgery_types[9].count, 1u);
  EXPECT_EQ(exported.surgery_types[10].kind, CategoryKind::unspecified);
}

// One procedure per type, so only the labels can decide the order.
TEST(AnalyticsReport, EqualCountsSortByLabelAMissingItemFirst) {
  std::vector<ProcedureEntry> log;
  const crypto::Uuid gone = id(9);
  // Neither the order of the log nor that of the ids matches the expected one: the procedures come
  // as Appendicectomie, Éventration, then the id with no catalog item.
  const std::pair<std::uint8_t, crypto::Uuid> rows[] = {{1, id(2)}, {2, id(1)}, {3, gone}};
  for (const auto& [n, type] : rows) {
    log.push_back(entry(n, ymd(2025, 1, 10)));
    log.back().content.surgery_types = {{type, std::nullopt}};
  }
  const CatalogIndex catalogs =
      index_catalog_items({item(id(1), CatalogKind::surgeryType, "\u00c9ventration"),
                           item(id(2), CatalogKind::surgeryType, "Appendicectomie")});
  StubPricer stub;
  const EntryPricer pricer = stub.bind();
  const RedevanceSchedule schedule;
  const AnalyticsReport report =
      build_analytics_report(log, catalogs, criteria(ymd(2025, 1, 1), ymd(2025, 1, 31)),
                             ymd(2025, 6, 1), AnalyticsPricing{pricer, schedule, true});
  ASSERT_EQ(report.surgery_types.size(), 3u);
  // A type whose item is gone from the catalog keeps its row, with an empty label, so its
  // procedures still count.
  EXPECT_EQ(report.surgery_types[0].label, "");
  EXPECT_EQ(report.surgery_types[1].label, "Appendicectomie");
  EXPECT_EQ(report.surgery_types[2].label, "\u00c9ventration");
}

// Three procedures, each filling different fields, so that every figure has its own base:
// over-fees are recorded on all three, durations on two, an outcome on one. A change to one entry
// moves several figures below.
TEST(AnalyticsReport, ActivityQualityAndFinanceFigures) {
  RedevanceSchedule schedule;
  schedule.base_rate = 1000;
  std::vector<ProcedureEntry> log;
  const crypto::Uuid hernia = id(40);
  // Today 2025-03-31: 2025-01-30 is 60 days before, 2025-01-31 59.
  log.push_back(entry(1, ymd(2025, 1, 30)));
  log.back().content.duration = 30;
  log.back().content.surgery_types = {{hernia, LimbSide::left}, {hernia, LimbSide::right}};
  // A recorded 0 counts in the average over-fee and has its own bracket, but needs no reason.
  log.back().content.over_fee = 0;
  log.back().content.post_op_outcome = PostOpOutcome::complications;
  log.back().content.birth_date = ymd(1990, 1, 31);  // 34
  log.push_back(entry(2, ymd(2025, 1, 31)));
  log.back().content.duration = 45;
  log.back().content.surgery_types = {{hernia, std::nullopt}};
  log.back().content.over_fee = 7000;
  log.back().content.over_fee_reason = OverFeeReason::freeFees;
  log.back().content.satisfaction = Satisfaction::satisfied;
  // CCAM 10000 plus over-fee 7000: paid in full to the cent, so 2 is the only one with nothing
  // due.
  log.back().content.payments = {testing::payment(17000)};
  log.back().content.birth_date = ymd(1990, 1, 30);  // 35
  log.push_back(entry(3, ymd(2025, 1, 1)));
  log.back().content.over_fee = 7000;
  log.back().content.estimate_given = true;
  log.back().content.follow_up_notes = "  ";

  StubPricer stub;
  using F = ComplianceFinding;
  // Procedure 2 carries the same rule twice and must count once for it in the alerts. Procedure 3
  // carries it as info only, which feeds the estimate rate but neither the alerts nor the number
  // to check.
  stub.findings = {
      {2,
       {F{ComplianceRule::overFeeInEmergency, ComplianceSeverity::danger, std::nullopt},
        F{ComplianceRule::writtenEstimate, ComplianceSeverity::warning, 7000},
        F{ComplianceRule::writtenEstimate, ComplianceSeverity::warning, 7000}}},
      {3, {F{ComplianceRule::writtenEstimate, ComplianceSeverity::info, 7000}}},
  };
  const EntryPricer pricer = stub.bind();
  const AnalyticsReport report =
      build_analytics_report(log, {}, criteria(ymd(2025, 1, 1), ymd(2025, 1, 31)), ymd(2025, 3, 31),
                             AnalyticsPricing{pricer, schedule, true});
  EXPECT_EQ(report.procedures.value, 3);
  // No comparison was asked for, so there is no previous figure, as opposed to a previous figure
  // of 0.
  EXPECT_EQ(report.procedures.previous, std::nullopt);
  EXPECT_EQ(report.over_fees.value, 14000);
  // 14000 / 3 recorded over-fees (the 0 counts), toward zero.
  EXPECT_EQ(report.average_over_fee.value, 4666);
  // (30 + 45) / 2 = 37.5, half up.
  EXPECT_EQ(report.average_duration.value, 38);
  EXPECT_EQ(report.theatre_time.value, 75);
  // One row although procedure 1 lists hernia on both sides: its 30 minutes enter the average
  // once, giving a count of 2.
  ASSERT_EQ(report.durations.size(), 1u);
  EXPECT_EQ(report.durations[0].average_minutes, 38u);
  EXPECT_EQ(report.durations[0].count, 2u);
  // Eligible: procedures 1 and 3; documented: 1 (its outcome); blank notes do not count.
  EXPECT_EQ(report.follow_up, (FollowUpKpi{2, 1, 1, 0.5, std::nullopt}));
  // Ages 34 and 35: 34.5 half up.
  EXPECT_EQ(report.patients.average_age.value, 35);
  // The base is the procedures with a recorded outcome, here 1 alone, so a single complication
  // makes a rate of 1.0.
  EXPECT_EQ(report.quality.complications, (RateKpi{1, 1, 1.0, std::nullopt}));
  // The base is the procedures with a written estimate finding, whatever its severity: 2 and 3.
  // Only 3 has the estimate marked as given.
  EXPECT_EQ(report.quality.estimates, (RateKpi{2, 1, 0.5, std::nullopt}));
  EXPECT_EQ(report.quality.to_check.value, 1);
  EXPECT_EQ(
      report.quality.alerts,
      (std::vector<AlertShare>{{ComplianceRule::overFeeInEmergency, ComplianceSeverity::danger, 1},
                               {ComplianceRule::writtenEstimate, ComplianceSeverity::warning, 1}}));
  // Reasons count only over-fees above 0: freeFees (2) and not recorded (3).
  EXPECT_EQ(report.quality.reasons,
            (std::vector<ReasonShare>{{OverFeeReason::patientRequirement, 0},
                                      {OverFeeReason::outsideCarePathway, 0},
                                      {OverFeeReason::freeFees, 1},
                                      {std::nullopt, 1}}));
  EXPECT_EQ(report.fee_brackets[0], (BracketShare{FeeBracket::zero, 1}));
  EXPECT_EQ(report.fee_brackets[2], (BracketShare{FeeBracket::from50To100, 2}));
  // Fees 3 × 10000 + 14000; redevance 3 × 1000.
  EXPECT_EQ(report.finance.fees.value, 44000);
  // The net is the fees less the redevance, 44000 - 3000 = 41000; what was received does not enter
  // into it.
  EXPECT_EQ(report.finance.ccam_amount.value, 30000);
  EXPECT_EQ(report.finance.net_fees.value, 41000);
  EXPECT_EQ(report.finance.received.value, 17000);
  // Procedure 1 owes its CCAM alone and procedure 3 its CCAM plus 7000; these are also the two to
  // collect.
  EXPECT_EQ(report.finance.outstanding.value, 10000 + 17000);
  EXPECT_EQ(report.finance.to_collect, 2u);
  EXPECT_EQ(report.finance.payments, (std::vector<PaymentShare>{{PaymentStatus::unpaid, 2},
                                                                {PaymentStatus::partial, 0},
                                                                {PaymentStatus::paid, 1}}));
}

// The two periods overlap in 2023, so procedures 1 and 2 count on both sides, 3 only in the period
// and 4 only in the comparison.
TEST(AnalyticsReport, ComparisonFiguresAndSeriesByPosition) {
  std::vector<ProcedureEntry> log;
  log.push_back(entry(1, ymd(2023, 1, 5)));
  log.push_back(entry(2, ymd(2023, 2, 5)));
  log.push_back(entry(3, ymd(2024, 12, 31)));
  log.push_back(entry(4, ymd(2022, 1, 15)));
  log.back().content.over_fee = 500;
  StubPricer stub;
  const EntryPricer pricer = stub.bind();
  const RedevanceSchedule schedule;
  const AnalyticsReport report = build_analytics_report(
      log, {}, criteria(ymd(2023, 1, 1), ymd(2025, 1, 1), Comparison::previousYear),
      ymd(2025, 6, 1), AnalyticsPricing{pricer, schedule, true});
  // Once per procedure and period: 1 and 2 lie in both periods.
  EXPECT_EQ(stub.calls, 6);
  EXPECT_EQ(report.granularity, Granularity::quarter);
  EXPECT_EQ(report.comparison_period, (DayRange{ymd(2022, 1, 1), ymd(2024, 1, 1)}));
  // 3 against 3 (the comparison holds 1, 2 and 4): no change.
  EXPECT_EQ(report.procedures, (Kpi{3, 3, 0.0}));
  // The comparison spans 730 days, which alone would be shown by month, but it takes the quarters
  // of the main period so that both series line up by position.
  ASSERT_EQ(report.series.size(), 9u);
  // The first quarter of 2023 holds 1 and 2, at 10000 each; beside it stands the first quarter of
  // 2022 with procedure 4 and its 500 over-fee.
  EXPECT_EQ(report.series[0], (SeriesPoint{ymd(2023, 1, 1), 2, 0, 20000, 1, 500, 10000}));
  // Position 4 is the first quarter of 2024 in the period and the first of 2023 in the comparison,
  // where 1 and 2 appear again.
  EXPECT_EQ(report.series[4].previous_procedures, 2);
  EXPECT_EQ(report.series[7], (SeriesPoint{ymd(2024, 10, 1), 1, 0, 10000, 0, 0, 0}));
  // The last bucket covers a single day of the period and is kept though no procedure falls in it.
  EXPECT_EQ(report.series[8].start, ymd(2025, 1, 1));
}

}  // namespace
}  // namespace tavrel::core::procedure_log
