/*
 * Turns a finished analytics report into export tables, computing little beyond ratios, bucket end
 * days and clamped counts. Each table starts from a shared head step that copies its title and
 * column labels out of the label slots, and rows are then appended to it. Most row labels are
 * found by adding an enumerator's number to the first slot of its list, so enumerator numbers and
 * slot order must stay in step. Summary and breakdown rows come out in the order of the calls, not
 * of the enumerators.
 */
#include "modules/procedure_log/application/export/statistics_tables.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "modules/procedure_log/application/analytics/period/calendar_periods.h"
#include "modules/procedure_log/application/export_tables/report_export_rows.h"

namespace tavrel::core::procedure_log {
namespace {

namespace slot = label_slot;

// Used only to reserve space; the calls in build_summary_table decide how many rows there are.
constexpr std::size_t kSummaryRowCount = 15;
// Label, figure, comparison and change; without a comparison period only the first two remain.
constexpr std::size_t kSummaryColumnsCompared = 4;
constexpr std::size_t kSummaryColumnsAlone = 2;
constexpr std::size_t kBreakdownColumnCount = 4;
constexpr std::size_t kDurationsColumnCount = 3;
// Five cells for the bucket itself, then three for the comparison bucket, so the shorter layout is
// a prefix of the longer one.
constexpr std::size_t kTrendColumnsCompared = 8;
constexpr std::size_t kTrendColumnsAlone = 5;

// The breakdown dimensions by the position of their label in the list.
enum class Dimension : std::size_t {
  // Each number is an offset from slot::kBreakdownRows, so renumbering an entry gives its rows
  // another label. It doesn't set the place in the table: tag (6) and act (7) are written before
  // feeBracket (3).
  surgeryType = 0,
  pathology = 1,
  laboratory = 2,
  feeBracket = 3,
  outcome = 4,
  satisfaction = 5,
  tag = 6,
  act = 7,
  sex = 8,
  age = 9,
  payment = 10,
  reason = 11,
  beneficiary = 12,
  compliance = 13,
};

// The summary rows by the position of their label in the list.
enum class SummaryRow : std::size_t {
  // Offsets from slot::kSummaryRows; they choose the label only, while the row's place comes from
  // the order of the add calls.
  start = 0,
  end = 1,
  procedures = 2,
  overFees = 3,
  averageOverFee = 4,
  followUp = 5,
  theatreTime = 6,
  averageDuration = 7,
  ccam = 8,
  fees = 9,
  netFees = 10,
  received = 11,
  outstanding = 12,
  averageAge = 13,
  complications = 14,
};

// Copies `columns` consecutive labels from slot `first_column` on. A caller that asks for fewer
// columns gets the leading labels of the same list, so optional columns have to stand last. The
// slots must reach at least first_column + columns.
ExportTable table_head(const ExportLabelSlots& labels, std::size_t title, std::size_t first_column,
                       std::size_t columns, bool autofilter) {
  ExportTable table;
  table.title = labels[title];
  table.columns.assign(labels.begin() + static_cast<std::ptrdiff_t>(first_column),
                       labels.begin() + static_cast<std::ptrdiff_t>(first_column + columns));
  table.autofilter = autofilter;
  return table;
}

// A figure of one kind of cell; absent gives an empty cell.
template <typename Cell>
ExportCell figure(const std::optional<std::int64_t>& value) {
  // A recorded 0 is still written as a figure; only a missing value leaves the cell empty.
  if (!value) return cell::Empty{};
  return Cell{*value};
}

ExportCell ratio_cell(const std::optional<double>& value) {
  if (!value) return cell::Empty{};
  return cell::Ratio{*value};
}

// (selected − comparison) / comparison, when both are there and the
// comparison is not 0.
ExportCell variation(const std::optional<std::int64_t>& selected,
                     const std::optional<std::int64_t>& comparison) {
  // 120 against 100 gives 0.2, and 80 against 100 gives -0.2. Both values become doubles before
  // the subtraction, so the difference can't overflow an integer.
  if (!selected || !comparison || *comparison == 0) return cell::Empty{};
  return cell::Ratio{(static_cast<double>(*selected) - static_cast<double>(*comparison)) /
                     static_cast<double>(*comparison)};
}

// numerator / denominator; empty when the denominator is 0.
ExportCell rate_cell(std::uint64_t numerator, std::uint64_t denominator) {
  // 3 of 12 gives 0.25. Converting to double first keeps the fraction that an integer division
  // would drop.
  if (denominator == 0) return cell::Empty{};
  return cell::Ratio{static_cast<double>(numerator) / static_cast<double>(denominator)};
}

// Appends summary rows to a table owned by the caller. It keeps references to the labels and the
// table, so both must outlive it.
class SummaryRows {
 public:
  SummaryRows(const ExportLabelSlots& labels, std::size_t columns, ExportTable& table)
      : labels_(labels), columns_(columns), table_(table) {}

  // Callers pass all four cells whatever the layout: text_row cuts the row to the column count, so
  // with 2 columns the comparison and the change are dropped here.
  void add(SummaryRow row, ExportCell selected, ExportCell comparison, ExportCell change) {
    table_.rows.push_back(text_row(columns_, label(row), std::move(selected), std::move(comparison),
                                   std::move(change)));
  }

  // A figure, its comparison and their variation, all of kind Cell.
  template <typename Cell>
  void compared(SummaryRow row, const std::optional<std::int64_t>& selected,
                const std::optional<std::int64_t>& comparison) {
    // Cell sets the kind of the two figures only; the change is a ratio or empty for every kind.
    add(row, figure<Cell>(selected), figure<Cell>(comparison), variation(selected, comparison));
  }

  // The label alone: a money figure without a billing profile.
  void label_only(SummaryRow row) { add(row, cell::Empty{}, cell::Empty{}, cell::Empty{}); }

 private:
  const std::string& label(SummaryRow row) const {
    return labels_[slot::kSummaryRows + static_cast<std::size_t>(row)];
  }

  const ExportLabelSlots& labels_;
  std::size_t columns_;
  ExportTable& table_;
};

// Appends breakdown rows to the caller's table and looks up their label texts. It holds
// references, so the labels and the table must outlive it.
class BreakdownRows {
 public:
  BreakdownRows(const ExportLabelSlots& labels, ExportTable& table)
      : labels_(labels), table_(table) {}

  // The share is count / total, computed by share_row, which leaves it empty when total is below
  // 1. The total is passed with each call because one group doesn't use the period's procedure
  // count.
  void add(Dimension dimension, std::string_view value, std::int64_t count, std::int64_t total) {
    share_row(table_.rows, labels_[slot::kBreakdownRows + static_cast<std::size_t>(dimension)],
              value, count, total);
  }

  // A catalog dimension: each item by its label, the procedures without one
  // under the masculine not-recorded text; the others row is not written.
  void categories(Dimension dimension, const std::vector<CategoryRow>& rows, std::int64_t total) {
    // Since the others row is skipped, its count appears nowhere in the table, and the shares
    // listed for a dimension can then add up to less than 1.
    for (const CategoryRow& row : rows) {
      switch (row.kind) {
        case CategoryKind::value:
          add(dimension, row.label, to_count(row.count), total);
          break;
        case CategoryKind::unspecified:
          add(dimension, labels_[slot::kNotRecorded], to_count(row.count), total);
          break;
        case CategoryKind::others:
          break;
      }
    }
  }

  // An enumerated value by its label in the list at `first`; none gives the
  // not-recorded text at `not_recorded`.
  template <typename E>
  const std::string& value(std::size_t first, const std::optional<E>& value,
                           std::size_t not_recorded = slot::kNotRecorded) const {
    // Returns a reference into the label slots, not a copy. The enumerator's number is used as the
    // offset, so the enumeration must count from 0 in the order of its labels.
    if (!value) return labels_[not_recorded];
    return labels_[first + static_cast<std::size_t>(*value)];
  }

  // Counts above the largest signed 64-bit value are capped there, because a plain cast would turn
  // them negative.
  static std::int64_t to_count(std::uint64_t count) {
    return static_cast<std::int64_t>(
        std::min<std::uint64_t>(count, std::numeric_limits<std::int64_t>::max()));
  }

 private:
  const ExportLabelSlots& labels_;
  ExportTable& table_;
};

}  // namespace

// The row order of the sheet is the order of the calls below. Moving a call moves its row, and the
// label moves with it.
ExportTable build_summary_table(const AnalyticsReport& report, const ExportLabelSlots& labels) {
  const bool compared = report.comparison_period.has_value();
  const std::size_t columns = compared ? kSummaryColumnsCompared : kSummaryColumnsAlone;
  ExportTable table =
      table_head(labels, slot::kSummaryTitle, slot::kSummaryColumns, columns, false);
  table.rows.reserve(kSummaryRowCount);
  SummaryRows rows(labels, columns, table);

  const std::optional<DayRange>& other = report.comparison_period;
  // Both branches are wrapped in ExportCell because Date and Empty share no common type for the
  // conditional. The change cell of a date row stays empty.
  rows.add(SummaryRow::start, cell::Date{report.period.first},
           other ? ExportCell(cell::Date{other->first}) : ExportCell(cell::Empty{}), cell::Empty{});
  rows.add(SummaryRow::end, cell::Date{report.period.last},
           other ? ExportCell(cell::Date{other->last}) : ExportCell(cell::Empty{}), cell::Empty{});
  rows.compared<cell::Integer>(SummaryRow::procedures, report.procedures.value,
                               report.procedures.previous);
  rows.compared<cell::Amount>(SummaryRow::overFees, report.over_fees.value,
                              report.over_fees.previous);
  rows.compared<cell::Amount>(SummaryRow::averageOverFee, report.average_over_fee.value,
                              report.average_over_fee.previous);
  // The selected rate is computed from its counts, whereas the comparison arrives as a finished
  // rate. No change is written for a rate row.
  rows.add(SummaryRow::followUp, rate_cell(report.follow_up.completed, report.follow_up.due),
           ratio_cell(report.follow_up.previous_rate), cell::Empty{});
  rows.compared<cell::Duration>(SummaryRow::theatreTime, report.theatre_time.value,
                                report.theatre_time.previous);
  rows.compared<cell::Duration>(SummaryRow::averageDuration, report.average_duration.value,
                                report.average_duration.previous);

  const FinanceSummary& finance = report.finance;
  // The profile flag decides, not the figures: without a profile the row stays in place with its
  // label, even if the report holds values for it.
  const auto money = [&](SummaryRow row, const Kpi& kpi) {
    if (finance.profile_set) {
      rows.compared<cell::Amount>(row, kpi.value, kpi.previous);
    } else {
      rows.label_only(row);
    }
  };
  money(SummaryRow::ccam, finance.ccam_amount);
  money(SummaryRow::fees, finance.fees);
  money(SummaryRow::netFees, finance.net_fees);
  // What was collected is known without a billing profile.
  rows.compared<cell::Amount>(SummaryRow::received, finance.received.value,
                              finance.received.previous);
  money(SummaryRow::outstanding, finance.outstanding);

  // Ages are written as plain integers and don't depend on the billing profile.
  rows.compared<cell::Integer>(SummaryRow::averageAge, report.patients.average_age.value,
                               report.patients.average_age.previous);
  const RateKpi& complications = report.quality.complications;
  // Handled like the follow-up rate: a ratio from counts, an optional earlier rate and no change.
  rows.add(SummaryRow::complications, rate_cell(complications.numerator, complications.denominator),
           ratio_cell(complications.previous_rate), cell::Empty{});
  return table;
}

// Groups follow one another in call order. A group whose list in the report is empty adds no rows
// and leaves no gap.
ExportTable build_breakdown_table(const AnalyticsReport& report, const ExportLabelSlots& labels) {
  ExportTable table = table_head(labels, slot::kBreakdownTitle, slot::kBreakdownColumns,
                                 kBreakdownColumnCount, true);
  BreakdownRows rows(labels, table);
  // The denominator for every group but the over-fee reasons.
  const std::int64_t total = report.procedures.value;

  rows.categories(Dimension::surgeryType, report.surgery_types, total);
  rows.categories(Dimension::pathology, report.pathologies, total);
  rows.categories(Dimension::laboratory, report.laboratories, total);
  rows.categories(Dimension::tag, report.tags, total);
  rows.categories(Dimension::act, report.acts, total);
  for (const BracketShare& share : report.fee_brackets) {
    // The bracket is wrapped in an optional because value() takes one; it is always set here, so
    // the not-recorded text can't appear.
    rows.add(Dimension::feeBracket,
             rows.value(slot::kFeeBracket, std::optional<FeeBracket>(share.fee_bracket)),
             share.count, total);
  }
  for (const OutcomeShare& share : report.outcomes) {
    rows.add(Dimension::outcome, rows.value(slot::kOutcome, share.outcome), share.count, total);
  }
  for (const SatisfactionShare& share : report.satisfactions) {
    // Satisfaction alone passes the feminine not-recorded text, to agree with the noun it stands
    // for.
    rows.add(Dimension::satisfaction,
             rows.value(slot::kSatisfaction, share.satisfaction, slot::kNotRecordedFeminine),
             share.count, total);
  }
  for (const SexShare& share : report.patients.sexes) {
    rows.add(Dimension::sex, rows.value(slot::kSex, share.sex), share.count, total);
  }
  for (const AgeBandShare& share : report.patients.age_bands) {
    rows.add(Dimension::age, rows.value(slot::kAgeBand, share.age_band), share.count, total);
  }
  // Without a billing profile the whole payment group is absent, unlike the summary, which keeps
  // the labels of its money rows.
  if (report.finance.profile_set) {
    for (const PaymentShare& share : report.finance.payments) {
      rows.add(Dimension::payment,
               rows.value(slot::kPaymentStatus, std::optional<PaymentStatus>(share.payment_status)),
               share.count, total);
    }
  }
  // Only procedures with an over-fee have a reason: the group is its own
  // whole.
  std::int64_t with_over_fee = 0;
  // A first pass sums the group, since each share needs the finished total. Reasons counted 6 and
  // 2 give a total of 8 and shares of 0.75 and 0.25.
  for (const ReasonShare& share : report.quality.reasons) with_over_fee += share.count;
  for (const ReasonShare& share : report.quality.reasons) {
    rows.add(Dimension::reason, rows.value(slot::kOverFeeReason, share.reason), share.count,
             with_over_fee);
  }
  for (const BeneficiaryShare& share : report.quality.beneficiaries) {
    rows.add(Dimension::beneficiary,
             rows.value(slot::kBeneficiary, std::optional<Beneficiary>(share.beneficiary)),
             share.count, total);
  }
  for (const AlertShare& share : report.quality.alerts) {
    rows.add(Dimension::compliance,
             rows.value(slot::kComplianceRule, std::optional<ComplianceRule>(share.rule)),
             share.count, total);
  }
  return table;
}

// Keeps the order of `durations`; nothing is sorted or left out here.
ExportTable build_durations_table(const std::vector<DurationRow>& durations,
                                  const ExportLabelSlots& labels) {
  ExportTable table = table_head(labels, slot::kDurationsTitle, slot::kDurationsColumns,
                                 kDurationsColumnCount, true);
  table.rows.reserve(durations.size());
  for (const DurationRow& row : durations) {
    // An empty label becomes an empty cell rather than a text cell holding nothing, as in the
    // other tables.
    ExportCell label = cell::Empty{};
    if (!row.label.empty()) label = cell::Text{row.label};
    // Both unsigned figures go through the capped conversion, since the cells hold signed values.
    table.rows.push_back({std::move(label),
                          cell::Duration{BreakdownRows::to_count(row.average_minutes)},
                          cell::Integer{BreakdownRows::to_count(row.count)}});
  }
  return table;
}

// Finds the first day of the next bucket, then steps back one day. A month bucket starting on 1
// February reaches 1 March and so ends on 28 or 29 February, whichever the year has.
CalendarDate trend_bucket_end(const CalendarDate& start, Granularity granularity,
                              const CalendarDate& period_end) {
  using std::chrono::days;
  using std::chrono::sys_days;
  sys_days next{};
  switch (granularity) {
    case Granularity::day:
      next = sys_days{start} + days{1};
      break;
    case Granularity::week:
      next = sys_days{start} + days{7};
      break;
    case Granularity::month:
      // Months and quarters differ in length, so they advance by calendar months rather than by a
      // fixed number of days.
      next = sys_days{add_months_clamped(start, 1)};
      break;
    case Granularity::quarter:
      next = sys_days{add_months_clamped(start, 3)};
      break;
  }
  // The cap matters for a last bucket that runs past the period: the period's last day is given
  // instead.
  return std::min(CalendarDate{next - days{1}}, period_end);
}

// Writes one row per point, in the order of the series. The cells must be appended in the order of
// the column labels, the comparison cells last.
ExportTable build_trend_table(const AnalyticsReport& report, const ExportLabelSlots& labels) {
  const bool compared = report.comparison_period.has_value();
  const std::size_t columns = compared ? kTrendColumnsCompared : kTrendColumnsAlone;
  ExportTable table = table_head(labels, slot::kTrendTitle, slot::kTrendColumns, columns, false);
  const bool finance = report.finance.profile_set;
  // Tariff cells are emptied without a billing profile, whatever the point holds, but the cell is
  // still added so that later cells keep their columns.
  const auto tariff = [finance](const std::optional<std::int64_t>& cents) {
    return finance ? figure<cell::Amount>(cents) : ExportCell(cell::Empty{});
  };
  table.rows.reserve(report.series.size());
  for (const SeriesPoint& point : report.series) {
    std::vector<ExportCell> row;
    row.reserve(columns);
    // The first bucket can begin before the period, so the day shown is moved up to the period's
    // first day.
    row.emplace_back(cell::Date{std::max(point.start, report.period.first)});
    // Takes the bucket's own start, not the clipped one. For a week starting on a Monday in a
    // period that opens on the Thursday, the row runs from Thursday to Sunday; counting from
    // Thursday would end it the next Wednesday.
    row.emplace_back(
        cell::Date{trend_bucket_end(point.start, report.granularity, report.period.last)});
    row.emplace_back(cell::Integer{point.procedures});
    row.emplace_back(cell::Amount{point.over_fees});
    row.push_back(tariff(point.ccam_amount));
    // Matches the three extra header labels that table_head copies when there is a comparison
    // period.
    if (compared) {
      row.push_back(figure<cell::Integer>(point.previous_procedures));
      row.push_back(figure<cell::Amount>(point.previous_over_fees));
      row.push_back(tariff(point.previous_ccam_amount));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace tavrel::core::procedure_log
