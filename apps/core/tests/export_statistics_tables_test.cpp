// The statistics tables of a procedures export from hand-made analytics
// reports: the summary with and without a comparison period, the money rows
// without a billing profile, the breakdown groups and their totals, the
// duration rows, and the trend's bucket ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry_fixture.h"
#include "french_export_labels.h"
#include "modules/procedure_log/application/export/statistics_tables.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::id;
using testing::ymd;

// The labels are converted once, on first use, and the result is shared by all tests. It is
// dereferenced unchecked, so the label lists must be complete.
const ExportLabelSlots& french_slots() {
  static const ExportLabelSlots slots = *convert_export_labels(probe::french_export_labels());
  return slots;
}

// Returns the general cell type, so that expected values compare directly with the cells of a
// table.
ExportCell text(std::string value) { return cell::Text{std::move(value)}; }
const ExportCell kEmpty = cell::Empty{};

// A quarter compared with the one before, with a billing profile.
AnalyticsReport compared_report() {
  // The figures are chosen so that the summary meets each special case: a comparison of 0, a
  // missing comparison average, a missing rate, and variations the report leaves out although both
  // figures exist. Several tests start from this report and alter their own copy.
  AnalyticsReport r;
  r.period = {ymd(2025, 4, 1), ymd(2025, 6, 30)};
  r.comparison_period = DayRange{ymd(2025, 1, 1), ymd(2025, 3, 31)};
  r.granularity = Granularity::week;
  r.procedures = {12, 8, 0.5};
  r.over_fees = {30'000, 0, std::nullopt};
  r.average_over_fee = {2'500, std::nullopt};
  // Of these five values the summary shows the last two, the rate of 0.75 and the comparison's
  // 0.5.
  r.follow_up = {4, 3, 1, 0.75, 0.5};
  r.theatre_time = {900, 600, 0.5};
  // This pair has no variation of its own; the table derives (75 - 60) / 60 = 0.25.
  r.average_duration = {75, 60};
  r.finance.profile_set = true;
  r.finance.ccam_amount = {120'000, 100'000, 0.2};
  r.finance.fees = {150'000, 100'000, 0.5};
  // The variation is left empty here, yet the table must show (140,000 - 90,000) / 90,000, about
  // 0.56.
  r.finance.net_fees = {140'000, 90'000, std::nullopt};
  r.finance.received = {50'000, 25'000, 1.0};
  r.finance.outstanding = {100'000, 75'000, std::nullopt};
  r.patients.average_age = {47, 50};
  // The third value is the rate, absent because no outcome was recorded; an absent rate must not
  // appear as 0.
  r.quality.complications = {0, 0, std::nullopt, 0.25};
  return r;
}

TEST(ExportStatisticsTablesTest, SummaryWithAComparisonPeriod) {
  const ExportTable table = build_summary_table(compared_report(), french_slots());
  EXPECT_EQ(table.title, "Synthèse");
  EXPECT_EQ(table.columns, (std::vector<std::string>{"Indicateur", "Période sélectionnée",
                                                     "Période de comparaison", "Variation"}));
  EXPECT_FALSE(table.autofilter);
  using Row = std::vector<ExportCell>;
  // The variation is (selected - comparison) / comparison, so a fall is negative: the average age
  // gives (47 - 50) / 50 = -0.06. The order of the rows is part of the expectation.
  const std::vector<Row> expected = {
      {text("Début de la période"), cell::Date{ymd(2025, 4, 1)}, cell::Date{ymd(2025, 1, 1)},
       kEmpty},
      {text("Fin de la période"), cell::Date{ymd(2025, 6, 30)}, cell::Date{ymd(2025, 3, 31)},
       kEmpty},
      {text("Interventions"), cell::Integer{12}, cell::Integer{8}, cell::Ratio{0.5}},
      // A comparison of 0 has no variation.
      {text("Total des dépassements"), cell::Amount{30'000}, cell::Amount{0}, kEmpty},
      // An average the comparison period lacks.
      {text("Dépassement moyen"), cell::Amount{2'500}, kEmpty, kEmpty},
      // Rates carry no variation.
      {text("Taux de suivi post-opératoire"), cell::Ratio{0.75}, cell::Ratio{0.5}, kEmpty},
      {text("Temps au bloc"), cell::Duration{900}, cell::Duration{600}, cell::Ratio{0.5}},
      {text("Durée moyenne"), cell::Duration{75}, cell::Duration{60}, cell::Ratio{0.25}},
      {text("Tarif CCAM"), cell::Amount{120'000}, cell::Amount{100'000}, cell::Ratio{0.2}},
      {text("Honoraires"), cell::Amount{150'000}, cell::Amount{100'000}, cell::Ratio{0.5}},
      // The variation is computed from the figures, not taken from the report.
      {text("Honoraires nets"), cell::Amount{140'000}, cell::Amount{90'000},
       cell::Ratio{50'000.0 / 90'000.0}},
      {text("Encaissé"), cell::Amount{50'000}, cell::Amount{25'000}, cell::Ratio{1.0}},
      {text("Reste à encaisser"), cell::Amount{100'000}, cell::Amount{75'000},
       cell::Ratio{25'000.0 / 75'000.0}},
      {text("Âge moyen"), cell::Integer{47}, cell::Integer{50}, cell::Ratio{-3.0 / 50.0}},
      // No outcome recorded: an empty rate, the comparison's still shown.
      {text("Taux de complications"), kEmpty, cell::Ratio{0.25}, kEmpty},
  };
  // The sizes must match before the loop, which indexes both lists.
  ASSERT_EQ(table.rows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(table.rows[i], expected[i]) << i;
}

TEST(ExportStatisticsTablesTest, WithoutComparisonOrBillingProfile) {
  AnalyticsReport r = compared_report();
  // The missing period alone decides the layout: the other figures still hold their comparison
  // values, yet every row must shrink to two cells.
  r.comparison_period.reset();
  r.procedures.previous.reset();
  r.finance.profile_set = false;
  // The bucket begins on Monday 31 March, one day before the period. Its end is still counted from
  // that Monday, 31 March + 6 days = 6 April, while the start shown moves to 1 April.
  r.series = {{ymd(2025, 3, 31), 2, 500, 9'000, std::nullopt, std::nullopt, std::nullopt}};
  const ExportTable summary = build_summary_table(r, french_slots());
  EXPECT_EQ(summary.columns, (std::vector<std::string>{"Indicateur", "Période sélectionnée"}));
  // The same 15 rows as with a comparison and a billing profile: a figure that is missing empties
  // its cell and never removes the row, so the row positions used below stay valid.
  ASSERT_EQ(summary.rows.size(), 15u);
  for (const auto& row : summary.rows) EXPECT_EQ(row.size(), 2u);
  EXPECT_EQ(summary.rows[2], (std::vector<ExportCell>{text("Interventions"), cell::Integer{12}}));
  // The money rows keep their label; what was collected keeps its figure.
  for (std::size_t i : {8u, 9u, 10u, 12u}) EXPECT_EQ(summary.rows[i][1], kEmpty) << i;
  // Row 11 is the amount received, the one row between the emptied ones.
  EXPECT_EQ(summary.rows[11][1], ExportCell(cell::Amount{50'000}));
  EXPECT_EQ(summary.rows[8][0], text("Tarif CCAM"));

  // Without a comparison period the trend has five columns; its three comparison columns are
  // dropped, not left blank.
  const ExportTable trend = build_trend_table(r, french_slots());
  EXPECT_EQ(trend.columns, (std::vector<std::string>{"Début", "Fin", "Interventions",
                                                     "Dépassements", "Tarif CCAM"}));
  ASSERT_EQ(trend.rows.size(), 1u);
  // The week of Monday 31 March starts at the period's first day, and the
  // tariff is empty without a billing profile.
  EXPECT_EQ(trend.rows[0],
            (std::vector<ExportCell>{cell::Date{ymd(2025, 4, 1)}, cell::Date{ymd(2025, 4, 6)},
                                     cell::Integer{2}, cell::Amount{500}, kEmpty}));
}

TEST(ExportStatisticsTablesTest, TrendWithAComparisonPeriod) {
  AnalyticsReport r = compared_report();
  r.granularity = Granularity::month;
  // After the start come the bucket's count, over-fees and tariff, then the same three for the
  // comparison. A comparison of 0 stays a real 0 in the first bucket, while the absent values of
  // the second become empty cells.
  r.series = {{ymd(2025, 4, 1), 5, 1'000, 20'000, 3, 0, 15'000},
              {ymd(2025, 6, 1), 0, 0, 0, std::nullopt, std::nullopt, std::nullopt}};
  const ExportTable trend = build_trend_table(r, french_slots());
  // Five columns for the selected period and three for the comparison.
  EXPECT_EQ(trend.columns.size(), 8u);
  EXPECT_EQ(trend.columns[5], "Interventions (période de comparaison)");
  EXPECT_EQ(trend.rows.at(0),
            (std::vector<ExportCell>{cell::Date{ymd(2025, 4, 1)}, cell::Date{ymd(2025, 4, 30)},
                                     cell::Integer{5}, cell::Amount{1'000}, cell::Amount{20'000},
                                     cell::Integer{3}, cell::Amount{0}, cell::Amount{15'000}}));
  // The second row is June: May has no point in the series, and the table does not fill the gap.
  EXPECT_EQ(trend.rows.at(1),
            (std::vector<ExportCell>{cell::Date{ymd(2025, 6, 1)}, cell::Date{ymd(2025, 6, 30)},
                                     cell::Integer{0}, cell::Amount{0}, cell::Amount{0}, kEmpty,
                                     kEmpty, kEmpty}));
}

// The end of a bucket is the last day it covers, counted from its start and never later than the
// end of the period.
TEST(ExportStatisticsTablesTest, TrendBucketEnds) {
  struct Case {
    CalendarDate start;
    Granularity granularity;
    // Upper limit for the result; it matters only when the period stops inside the bucket.
    CalendarDate period_end;
    CalendarDate expected;
  };
  // A week from 29 December ends six days later, on 4 January of the next year. February ends on
  // the 29th in 2024 and on the 28th in 2025. A quarter is three months from its start, not a
  // calendar quarter: 1 November runs to 31 January. In the last case the quarter would run to 31
  // December, but the period ends on 15 November.
  const Case cases[] = {
      {ymd(2025, 3, 5), Granularity::day, ymd(2025, 12, 31), ymd(2025, 3, 5)},
      {ymd(2025, 12, 29), Granularity::week, ymd(2026, 6, 30), ymd(2026, 1, 4)},
      {ymd(2024, 2, 1), Granularity::month, ymd(2025, 12, 31), ymd(2024, 2, 29)},
      {ymd(2025, 2, 1), Granularity::month, ymd(2025, 12, 31), ymd(2025, 2, 28)},
      {ymd(2025, 11, 1), Granularity::quarter, ymd(2027, 1, 1), ymd(2026, 1, 31)},
      {ymd(2025, 10, 1), Granularity::quarter, ymd(2025, 11, 15), ymd(2025, 11, 15)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trend_bucket_end(c.start, c.granularity, c.period_end), c.expected)
        << static_cast<int>(c.granularity) << " " << static_cast<unsigned>(c.start.month());
  }
}

TEST(ExportStatisticsTablesTest, BreakdownGroups) {
  AnalyticsReport r = compared_report();
  // The total of 4 is the divisor for the shares, so 3 arthroscopies give 3 / 4 = 0.75. The
  // reasons for over-fees are the exception.
  r.procedures.value = 4;
  // Only the first and last of these become rows. The 2 procedures under others vanish from the
  // table without changing the shares of the rest, since the divisor is not the sum of the group.
  r.surgery_types = {{CategoryKind::value, id(1), "Arthroscopie", 3},
                     {CategoryKind::others, {}, {}, 2},
                     {CategoryKind::unspecified, {}, {}, 1}};
  r.laboratories = {{CategoryKind::value, id(2), "", 1}};
  r.fee_brackets = {{FeeBracket::zero, 1}, {FeeBracket::notRecorded, 3}};
  // An entry without a value counts the procedures where nothing was recorded. It becomes a row of
  // its own with a label that agrees with its group: "Non renseigné" here, "Non renseignée" for
  // the satisfaction.
  r.outcomes = {{PostOpOutcome::complications, 1}, {std::nullopt, 3}};
  r.satisfactions = {{std::nullopt, 4}};
  r.patients.sexes = {{Sex::female, 4}};
  r.patients.age_bands = {{AgeBand::from75, 1}};
  r.finance.payments = {{PaymentStatus::partial, 4}};
  r.quality.reasons = {{OverFeeReason::freeFees, 1}, {std::nullopt, 3}};
  r.quality.beneficiaries = {{Beneficiary::c2S, 4}};
  // The row shows the rule and its count, 2 of 4 procedures, but not the severity.
  r.quality.alerts = {{ComplianceRule::writtenEstimate, ComplianceSeverity::warning, 2}};

  const ExportTable table = build_breakdown_table(r, french_slots());
  EXPECT_EQ(table.title, "Répartitions");
  EXPECT_TRUE(table.autofilter);
  // Builds an expected row in the column order of the table: group, value, count, share.
  const auto row = [](std::string dimension, ExportCell value, std::int64_t count,
                      ExportCell share) {
    return std::vector<ExportCell>{text(std::move(dimension)), std::move(value),
                                   cell::Integer{count}, std::move(share)};
  };
  // The groups come in a fixed order, and the entries of a group in the order of the report.
  const std::vector<std::vector<ExportCell>> expected = {
      // The others row is left out.
      row("Type d’intervention", text("Arthroscopie"), 3, cell::Ratio{0.75}),
      row("Type d’intervention", text("Non renseigné"), 1, cell::Ratio{0.25}),
      // An item without a label.
      row("Laboratoire", kEmpty, 1, cell::Ratio{0.25}),
      row("Tranche de dépassement", text("0\u00a0€"), 1, cell::Ratio{0.25}),
      row("Tranche de dépassement", text("Non renseigné"), 3, cell::Ratio{0.75}),
      row("Résultat post-opératoire", text("Avec complications"), 1, cell::Ratio{0.25}),
      row("Résultat post-opératoire", text("Non renseigné"), 3, cell::Ratio{0.75}),
      row("Satisfaction du patient", text("Non renseignée"), 4, cell::Ratio{1.0}),
      row("Sexe", text("Femme"), 4, cell::Ratio{1.0}),
      row("Âge", text("75 ans et plus"), 1, cell::Ratio{0.25}),
      row("Paiement", text("Partiel"), 4, cell::Ratio{1.0}),
      // The reasons are shares of the procedures that have one or lack one.
      row("Motif du dépassement", text("Honoraires libres"), 1, cell::Ratio{0.25}),
      row("Motif du dépassement", text("Non renseigné"), 3, cell::Ratio{0.75}),
      row("Couverture du patient", text("C2S"), 4, cell::Ratio{1.0}),
      row("Points à vérifier", text("Devis non remis"), 2, cell::Ratio{0.5}),
  };
  ASSERT_EQ(table.rows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(table.rows[i], expected[i]) << i;

  // Without a billing profile the payment group goes; with no procedure
  // every share is empty, and the reasons have their own total.
  r.finance.profile_set = false;
  // Zero procedures would mean dividing by zero, hence the empty shares. The counts of the groups
  // are left as they were, so their rows remain.
  r.procedures.value = 0;
  // These add up to 2 + 2 = 4, the divisor of this group, so each share is 0.5 even though the
  // procedure total is 0.
  r.quality.reasons = {{OverFeeReason::freeFees, 2}, {std::nullopt, 2}};
  const ExportTable bare = build_breakdown_table(r, french_slots());
  // One row fewer, because the payment group held a single entry.
  ASSERT_EQ(bare.rows.size(), expected.size() - 1);
  for (const auto& cells : bare.rows) {
    EXPECT_NE(cells[0], text("Paiement"));
    if (cells[0] == text("Motif du dépassement")) {
      EXPECT_EQ(cells[3], ExportCell(cell::Ratio{0.5}));
    } else {
      EXPECT_EQ(cells[3], kEmpty);
    }
  }
}

// The rows keep the order they are given in. A type with an empty label keeps its row and figures
// under an empty cell, as in the breakdown.
TEST(ExportStatisticsTablesTest, DurationRows) {
  const std::vector<DurationRow> durations = {{id(1), "Arthroscopie", 95, 3}, {id(2), "", 40, 1}};
  const ExportTable table = build_durations_table(durations, french_slots());
  EXPECT_EQ(table.title, "Durées");
  EXPECT_EQ(table.columns.size(), 3u);
  EXPECT_TRUE(table.autofilter);
  EXPECT_EQ(table.rows, (std::vector<std::vector<ExportCell>>{
                            {text("Arthroscopie"), cell::Duration{95}, cell::Integer{3}},
                            {kEmpty, cell::Duration{40}, cell::Integer{1}}}));
}

}  // namespace
}  // namespace tavrel::core::procedure_log
