// The analytics request as the dashboard sends it, and its reading into the
// core's criteria: the period checked as two stored days, each cross filter
// turned into a scope filter. The request records are those the bridge
// decodes into directly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "expected/expected.h"
#include "foundation/bridge_date.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/application/analytics/period/analytics_criteria.h"

namespace tavrel::core::procedure_log {

// One cross filter: the dimension and the one value field that belongs to
// it; the label is the dashboard's own and is never read here. Fields in
// their frozen bridge order. Plain value type.
struct CrossFilter {
  FilterDimension dimension = FilterDimension::surgeryType;
  std::optional<std::string> id;
  std::optional<std::string> label;
  std::optional<Satisfaction> satisfaction;
  std::optional<PostOpOutcome> outcome;
  std::optional<FeeBracket> fee_bracket;
  std::optional<Sex> sex;
  std::optional<AgeBand> age_band;
  std::optional<PaymentStatus> payment_status;

  friend bool operator==(const CrossFilter&, const CrossFilter&) = default;
};

// Fields in their frozen bridge order. Plain value type.
struct AnalyticsRequest {
  core::DateRange period;
  Comparison comparison = Comparison::none;
  std::vector<CrossFilter> filters;

  friend bool operator==(const AnalyticsRequest&, const AnalyticsRequest&) = default;
};

// The days of `range` when both ends are real dates of the stored years
// (1900 to 2100, checked on the 32-bit values before anything is narrowed)
// and the end is not before the start. Errors: invalidDate.
Expected<DayRange, CoreError> checked_report_range(const core::DateRange& range);

// The scope filter of `filter`: an id dimension reads the id (absent or
// empty: none), the value dimensions their field (absent: none); a fee
// bracket or payment filter needs its value. Errors: invalidInput for an id
// that is no UUID or a missing bracket or payment value.
Expected<ScopeFilter, CoreError> scope_filter(const CrossFilter& filter);

// The criteria of `request`: its range checked first (invalidDate), then
// its filters in order (the first that fails gives invalidInput); every
// category row is cut to the dashboard's top rows.
Expected<AnalyticsCriteria, CoreError> analytics_criteria(const AnalyticsRequest& request);

}  // namespace tavrel::core::procedure_log
