/*
 * Turns a dashboard request into the criteria the scope code applies. analytics_criteria runs
 * checked_report_range on the period, then scope_filter on each cross filter in request order, and
 * returns the first error without partial criteria. Each filter ends up with the variant
 * alternative its dimension needs, which later reads with std::get rely on.
 */
#include "modules/procedure_log/application/analytics/analytics_request.h"

#include "modules/procedure_log/domain/calendar_date_text.h"

namespace tavrel::core::procedure_log {

namespace {

CoreError invalid_input() { return core_error(CoreErrorCode::invalidInput); }

std::optional<CalendarDate> stored_day(const core::CalendarDate& date) {
  if (date.year < kFirstSupportedYear || date.year > kLastSupportedYear) return std::nullopt;
  return real_date(date);
}

}  // namespace

Expected<DayRange, CoreError> checked_report_range(const core::DateRange& range) {
  const std::optional<CalendarDate> first = stored_day(range.start);
  const std::optional<CalendarDate> last = stored_day(range.end);
  // Presence is tested before either day is dereferenced. Equal ends pass, so a period of one day
  // is valid.
  if (!first || !last || *last < *first) {
    return make_unexpected(core_error(CoreErrorCode::invalidDate));
  }
  return DayRange{*first, *last};
}

Expected<ScopeFilter, CoreError> scope_filter(const CrossFilter& filter) {
  ScopeFilter out{filter.dimension, {}};
  switch (filter.dimension) {
    case FilterDimension::satisfaction:
      // The field's own type selects the variant alternative, and an absent value is kept as a
      // choice: it selects procedures with no satisfaction recorded.
      out.value = filter.satisfaction;
      return out;
    case FilterDimension::outcome:
      out.value = filter.outcome;
      return out;
    case FilterDimension::feeBracket:
      if (!filter.fee_bracket) return make_unexpected(invalid_input());
      out.value = *filter.fee_bracket;
      return out;
    case FilterDimension::sex:
      out.value = filter.sex;
      return out;
    case FilterDimension::ageBand:
      out.value = filter.age_band;
      return out;
    case FilterDimension::payment:
      if (!filter.payment_status) return make_unexpected(invalid_input());
      out.value = *filter.payment_status;
      return out;
    default:
      break;
  }
  if (!filter.id || filter.id->empty()) {
    out.value = std::optional<crypto::Uuid>();
    return out;
  }
  // A malformed id must fail here: passed on as an empty optional, it would select the procedures
  // without a key in the dimension.
  const std::optional<crypto::Uuid> id = crypto::Uuid::parse(*filter.id);
  if (!id) return make_unexpected(invalid_input());
  out.value = id;
  return out;
}

Expected<AnalyticsCriteria, CoreError> analytics_criteria(const AnalyticsRequest& request) {
  auto range = checked_report_range(request.period);
  if (!range) return make_unexpected(std::move(range).error());
  AnalyticsCriteria criteria;
  criteria.range = *range;
  criteria.comparison = request.comparison;
  criteria.filters.reserve(request.filters.size());
  for (const CrossFilter& filter : request.filters) {
    auto converted = scope_filter(filter);
    if (!converted) return make_unexpected(std::move(converted).error());
    criteria.filters.push_back(std::move(*converted));
  }
  return criteria;
}

}  // namespace tavrel::core::procedure_log
