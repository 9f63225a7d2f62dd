#include "modules/procedure_log/application/accounting/accounting_export.h"

#include <utility>

#include "modules/procedure_log/application/export_tables/csv_rendering.h"

namespace tavrel::core::procedure_log {

namespace {

ExportCell text_cell(const std::string& text) {
  if (text.empty()) return cell::Empty{};
  return cell::Text{text};
}

ExportCell amount(std::int64_t cents) { return cell::Amount{cents}; }

// An amount that means nothing without a billing profile.
ExportCell priced_amount(bool profile_set, std::int64_t cents) {
  if (!profile_set) return cell::Empty{};
  return amount(cents);
}

ExportCell rate_cell(std::uint16_t low, std::uint16_t high, const std::string& separator) {
  if (low == high) return cell::Percent{low};
  // A space, an en dash, a space.
  return cell::Text{format_percent(low, separator) + " \u2013 " + format_percent(high, separator)};
}

std::vector<ExportCell> summary_line(ExportCell first, ExportCell second,
                                     const AccountingTotals& totals, std::uint16_t low,
                                     std::uint16_t high, bool profile_set,
                                     const std::string& separator) {
  return {std::move(first),
          std::move(second),
          cell::Integer{static_cast<std::int64_t>(totals.procedures)},
          amount(totals.over_fee),
          priced_amount(profile_set, totals.ccam_amount),
          priced_amount(profile_set, totals.total),
          rate_cell(low, high, separator),
          priced_amount(profile_set, totals.redevance),
          priced_amount(profile_set, totals.net),
          amount(totals.received),
          priced_amount(profile_set, totals.outstanding)};
}

ExportTable summary_table(const AccountingReport& report, const AccountingExportLabels& labels) {
  ExportTable table{labels.summary.title, labels.summary.columns, {}, false};
  for (const AccountingGroup& group : report.groups) {
    table.rows.push_back(summary_line(cell::Date{group.start}, cell::Date{group.end}, group.totals,
                                      group.min_redevance_rate, group.max_redevance_rate,
                                      report.profile_set, labels.decimal_separator));
  }
  table.rows.push_back(summary_line(text_cell(labels.total_label), cell::Empty{}, report.totals,
                                    report.min_redevance_rate, report.max_redevance_rate,
                                    report.profile_set, labels.decimal_separator));
  return table;
}

ExportTable detail_table(const AccountingReport& report, const AccountingExportLabels& labels) {
  ExportTable table{labels.detail.title, labels.detail.columns, {}, true};
  const bool priced = report.profile_set;
  for (const AccountingGroup& group : report.groups) {
    for (const AccountingLine& line : group.rows) {
      table.rows.push_back({
          cell::Date{line.surgery_date},
          text_cell(line.last_name),
          text_cell(line.first_name),
          line.over_fee ? amount(*line.over_fee) : ExportCell(cell::Empty{}),
          priced_amount(priced, line.ccam_amount),
          priced_amount(priced, line.total),
          cell::Percent{line.redevance_rate},
          priced_amount(priced, line.redevance),
          priced_amount(priced, line.net),
          text_cell(line.billing_pending ? labels.pending_label : labels.complete_label),
          amount(line.received),
          priced_amount(priced, line.outstanding),
          text_cell(labels.payment_status_labels[static_cast<std::size_t>(line.payment_status)]),
      });
    }
  }
  return table;
}

}  // namespace

Expected<void, CoreError> check_accounting_export(const AccountingExportLabels& labels,
                                                  const AccountingContents& contents) {
  if (labels.summary.columns.size() != kSummaryColumns ||
      labels.detail.columns.size() != kDetailColumns ||
      labels.payment_status_labels.size() != kPaymentStatusLabels ||
      (!contents.summary && !contents.detail)) {
    return make_unexpected(core_error(CoreErrorCode::invalidInput));
  }
  return {};
}

std::vector<ExportTable> accounting_export_tables(const AccountingReport& report,
                                                  const AccountingContents& contents,
                                                  const AccountingExportLabels& labels) {
  std::vector<ExportTable> tables;
  if (contents.summary) tables.push_back(summary_table(report, labels));
  if (contents.detail) tables.push_back(detail_table(report, labels));
  return tables;
}

}  // namespace tavrel::core::procedure_log
