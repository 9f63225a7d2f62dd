// The analytics operation of the procedure_log module as the bridge serves
// it: the request and the figure records cross as the core's own; the
// report's dates become calendar triples, its catalog ids lower-case UUID
// texts and its counts saturated 32-bit numbers.
#include <algorithm>
#include <limits>

#include "api/analytics.h"
#include "bridge_serve.h"

namespace tavrel::core::bridge::serve {

namespace {

// Holds a count at the 32-bit maximum instead of letting it wrap: 4,294,967,301 gives
// 4,294,967,295, where a plain cast would give 5.
std::uint32_t saturated(std::uint64_t count) {
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max()));
}

DateRange bridge_range(const procedure_log::DayRange& range) {
  return DateRange{bridge_date(range.first), bridge_date(range.last)};
}

// Serves the five category lists of the report. Each row gives one share in the same order,
// including rows that stand for no catalog entry.
std::vector<CategoryShare> bridge_rows(const std::vector<procedure_log::CategoryRow>& rows) {
  std::vector<CategoryShare> out;
  out.reserve(rows.size());
  for (const procedure_log::CategoryRow& row : rows) {
    CategoryShare share{row.kind, std::nullopt, std::nullopt, saturated(row.count)};
    // The id and the label are sent for rows of kind value alone. For another kind both stay
    // empty, so the receiver has to go by the kind to know what the share stands for.
    if (row.kind == procedure_log::CategoryKind::value) {
      share.id = row.id.to_string();
      share.label = row.label;
    }
    out.push_back(std::move(share));
  }
  return out;
}

// Uses up the core's report: labels and whole figure records are moved out of it, so it must not
// be read after the call. Whatever holds a date, a catalog id or a 64-bit count is rebuilt field
// by field; the rest is assigned as it is.
AnalyticsReport bridge_report(procedure_log::AnalyticsReport&& report) {
  AnalyticsReport out;
  out.period = bridge_range(report.period);
  // Without a comparison period the field keeps its initial state, and no date is converted.
  if (report.comparison_period) out.comparison_period = bridge_range(*report.comparison_period);
  out.granularity = report.granularity;
  out.procedures = report.procedures;
  out.over_fees = report.over_fees;
  out.average_over_fee = report.average_over_fee;
  out.follow_up = report.follow_up;
  out.theatre_time = report.theatre_time;
  out.average_duration = report.average_duration;
  out.surgery_types = bridge_rows(report.surgery_types);
  out.pathologies = bridge_rows(report.pathologies);
  out.laboratories = bridge_rows(report.laboratories);
  out.tags = bridge_rows(report.tags);
  out.acts = bridge_rows(report.acts);
  out.durations.reserve(report.durations.size());
  // Not const, unlike the loop over the series, because the label is moved out of the row. The
  // average in minutes is saturated in the same way as the count.
  for (procedure_log::DurationRow& row : report.durations) {
    out.durations.push_back(DurationShare{row.id.to_string(), std::move(row.label),
                                          saturated(row.average_minutes), saturated(row.count)});
  }
  out.outcomes = std::move(report.outcomes);
  out.satisfactions = std::move(report.satisfactions);
  out.fee_brackets = std::move(report.fee_brackets);
  out.finance = std::move(report.finance);
  out.patients = std::move(report.patients);
  out.quality = std::move(report.quality);
  out.series.reserve(report.series.size());
  for (const procedure_log::SeriesPoint& point : report.series) {
    // Just the start date needs converting. The current figures come first and the previous ones
    // after them, matched by position, so swapping the two groups could go unnoticed by the
    // compiler.
    out.series.push_back(SeriesPoint{bridge_date(point.start), point.procedures, point.over_fees,
                                     point.ccam_amount, point.previous_procedures,
                                     point.previous_over_fees, point.previous_ccam_amount});
  }
  return out;
}

}  // namespace

// Passes on the core's error unchanged, or converts the report and gives up the core's copy.
Expected<AnalyticsReport, CoreError> analytics(procedure_log::AnalyticsRequest&& request) {
  auto report = procedure_log_api::analytics(request);
  if (!report) return make_unexpected(std::move(report).error());
  return bridge_report(std::move(*report));
}

}  // namespace tavrel::core::bridge::serve
