#pragma once

#include <vector>

#include "modules/procedure_log/application/analytics/report/analytics_report.h"
#include "modules/procedure_log/application/export/export_labels.h"
#include "modules/procedure_log/application/export_tables/export_table.h"

// The four statistics tables of a procedures export (summary, breakdowns,
// durations, trend), read from the analytics report of the period; every
// text comes from the label slots. Without a comparison period the summary
// keeps 2 columns and the trend 5. Without a billing profile the money rows
// keep only their label, the payment group is left out and the trend's
// tariff cells are empty. Pure functions; any thread; none fails.
namespace tavrel::core::procedure_log {

// Fifteen rows: the period's figure, the comparison figure and their
// relative change; no filter.
ExportTable build_summary_table(const AnalyticsReport& report, const ExportLabelSlots& labels);

// The share of the period's procedures in each value of each dimension, group
// after group; the filter on.
ExportTable build_breakdown_table(const AnalyticsReport& report, const ExportLabelSlots& labels);

// One row per surgery type with a recorded duration; the filter on.
ExportTable build_durations_table(const std::vector<DurationRow>& durations,
                                  const ExportLabelSlots& labels);

// One row per series point: the bucket's days within the period, its sums
// and the comparison bucket's; no filter.
ExportTable build_trend_table(const AnalyticsReport& report, const ExportLabelSlots& labels);

// The last day of the bucket starting at `start`: the day before the next
// bucket (a day, a week, one or three calendar months on), but never after
// `period_end`. REQUIRES: `start` is valid.
CalendarDate trend_bucket_end(const CalendarDate& start, Granularity granularity,
                              const CalendarDate& period_end);

}  // namespace tavrel::core::procedure_log
