// What a report looks at: the period, the comparison asked for, the cross
// filters and whether every category row is kept. The core forms of the
// dashboard's choices; plain value types.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "crypto/uuid.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/timeframe_range.h"

namespace tavrel::core::procedure_log {

enum class Comparison : std::uint8_t { none = 0, previousPeriod = 1, previousYear = 2 };

enum class Granularity : std::uint8_t { day = 0, week = 1, month = 2, quarter = 3 };

enum class FilterDimension : std::uint8_t {
  surgeryType = 0,
  pathology = 1,
  laboratory = 2,
  tag = 3,
  act = 4,
  satisfaction = 5,
  outcome = 6,
  feeBracket = 7,
  sex = 8,
  ageBand = 9,
  payment = 10,
};

enum class AgeBand : std::uint8_t {
  under18 = 0,
  from18To39 = 1,
  from40To59 = 2,
  from60To74 = 3,
  from75 = 4,
};

// The value a filter selects, one alternative per kind of dimension. An
// absent optional selects the procedures without a value (or without a key)
// in the dimension.
using ScopeValue = std::variant<std::optional<crypto::Uuid>, std::optional<Satisfaction>,
                                std::optional<PostOpOutcome>, FeeBracket, std::optional<Sex>,
                                std::optional<AgeBand>, PaymentStatus>;

// One cross filter. Invariant (scope_filter makes only such): the value's
// alternative is the one of the dimension (the id for the five catalog
// dimensions).
struct ScopeFilter {
  FilterDimension dimension = FilterDimension::surgeryType;
  ScopeValue value;

  friend bool operator==(const ScopeFilter&, const ScopeFilter&) = default;
};

// Whether `dimension` is one of the catalog-id dimensions.
bool is_id_dimension(FilterDimension dimension);

struct AnalyticsCriteria {
  // Applied together, in this order.
  std::vector<ScopeFilter> filters;
  DayRange range;
  // Keep every category and duration row (exports) instead of the top rows.
  bool full_lists = false;
  Comparison comparison = Comparison::none;
};

}  // namespace tavrel::core::procedure_log
