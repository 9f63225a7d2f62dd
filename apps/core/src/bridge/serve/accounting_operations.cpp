// The accounting operations as the bridge serves them: the ledger's dates
// become calendar triples, procedure ids UUID texts and counts saturated
// 32-bit numbers; the export's labels are read into the core's form.
#include <algorithm>
#include <limits>

#include "api/accounting.h"
#include "bridge_serve.h"

namespace tavrel::core::bridge::serve {

namespace {

// Limits the count while it is still 64 bits wide, then narrows it. 4,294,967,296 therefore gives
// 4,294,967,295, where a plain cast would wrap to 0.
std::uint32_t saturated(std::uint64_t count) {
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max()));
}

// Serves both the report's totals and those of each group, so the two are converted alike. The
// values are matched to the bridge record by position: keep this order in step with its fields, as
// two swapped amounts could still compile. The four counts are saturated and the amounts pass
// through as they are.
AccountingTotals bridge_totals(const procedure_log::AccountingTotals& totals) {
  return AccountingTotals{saturated(totals.procedures),
                          totals.over_fee,
                          totals.ccam_amount,
                          totals.total,
                          totals.redevance,
                          totals.net,
                          totals.received,
                          totals.outstanding,
                          saturated(totals.to_collect),
                          saturated(totals.billing_pending),
                          saturated(totals.unpriced)};
}

// Takes the line as an rvalue because the two names are moved out of it; the caller must not read
// them afterwards. The id and the date are converted, the remaining values are handed over
// unchanged, and all of them are matched by position.
AccountingRow bridge_row(procedure_log::AccountingLine&& line) {
  return AccountingRow{line.procedure_id.to_string(),
                       bridge_date(line.surgery_date),
                       std::move(line.last_name),
                       std::move(line.first_name),
                       line.over_fee,
                       line.ccam_amount,
                       line.total,
                       line.redevance_rate,
                       line.redevance,
                       line.net,
                       line.received,
                       line.outstanding,
                       line.payment_status,
                       line.billing_pending,
                       line.tariff_unknown};
}

// Uses up the core's report: the names in its rows are moved into the result, so the report must
// not be read again after this call. Groups and their rows keep the core's order, and a report
// without groups gives an empty list.
AccountingReport bridge_report(procedure_log::AccountingReport&& report) {
  AccountingReport out;
  out.range = DateRange{bridge_date(report.range.first), bridge_date(report.range.last)};
  out.grouping = report.grouping;
  out.profile_set = report.profile_set;
  out.totals = bridge_totals(report.totals);
  out.min_redevance_rate = report.min_redevance_rate;
  out.max_redevance_rate = report.max_redevance_rate;
  const procedure_log::AccountingReceipts& receipts = report.receipts;
  // The number of payments is the one count here and is saturated; the other five values are
  // passed on unchanged.
  out.receipts = AccountingReceipts{saturated(receipts.payments),
                                    receipts.received,
                                    receipts.ccam,
                                    receipts.over_fee,
                                    receipts.other,
                                    receipts.unspecified};
  out.groups.reserve(report.groups.size());
  for (procedure_log::AccountingGroup& group : report.groups) {
    // The empty braces stand for the rows, which are filled in below before the finished group is
    // moved into the report.
    AccountingGroup converted{bridge_date(group.start),    bridge_date(group.end),
                              bridge_totals(group.totals), group.min_redevance_rate,
                              group.max_redevance_rate,    {}};
    converted.rows.reserve(group.rows.size());
    // The reference is not const so that bridge_row can move the names; a const one could not be
    // passed on as an rvalue of the line.
    for (procedure_log::AccountingLine& line : group.rows) {
      converted.rows.push_back(bridge_row(std::move(line)));
    }
    out.groups.push_back(std::move(converted));
  }
  return out;
}

procedure_log::AccountingTableLabels table_labels(ExportTableLabels&& labels) {
  return {std::move(labels.title), std::move(labels.headers)};
}

}  // namespace

// A failure of the core is passed on with its own error, and the conversion runs just for a report
// that exists.
Expected<AccountingReport, CoreError> accounting_report(AccountingRequest&& request) {
  auto report = accounting::accounting_report(request.range, request.grouping);
  if (!report) return make_unexpected(std::move(report).error());
  return bridge_report(std::move(*report));
}

Expected<Bytes, CoreError> export_accounting(AccountingExportRequest&& request,
                                             AccountingExportLabels&& labels) {
  // The braces match the core's label fields by position: the summary table, the detail table,
  // then the single texts. A label added to the core's record needs its value at the same place
  // here. Everything is moved, so labels is spent once this is built.
  procedure_log::AccountingExportLabels core_labels{
      table_labels(std::move(labels.summary)), table_labels(std::move(labels.detail)),
      std::move(labels.total_label),           std::move(labels.complete_label),
      std::move(labels.pending_label),         std::move(labels.payment_status_labels),
      std::move(labels.decimal_separator),     std::move(labels.date_format)};
  // The core's result, file bytes or error, is returned without any conversion.
  return accounting::export_accounting(request.range, request.grouping, request.format,
                                       request.contents, core_labels);
}

}  // namespace tavrel::core::bridge::serve
