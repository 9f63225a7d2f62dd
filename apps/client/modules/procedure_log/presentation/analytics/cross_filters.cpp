/*
 * Keeps the list of active filters by value: each operation returns a new list and leaves its
 * input untouched. Toggling finds a filter by dimension, while removal and lookup go through
 * sameSelection.
 */
#include "client/modules/procedure_log/presentation/analytics/cross_filters.h"

#include <algorithm>

namespace tavrel::client::procedure_log::analytics {

bool sameSelection(const bridge::CrossFilter& a, const bridge::CrossFilter& b) {
  return a.dimension() == b.dimension() && a.id() == b.id() &&
         a.satisfaction() == b.satisfaction() && a.outcome() == b.outcome() &&
         a.feeBracket() == b.feeBracket() && a.sex() == b.sex() && a.ageBand() == b.ageBand() &&
         a.paymentStatus() == b.paymentStatus();
}

Filters toggled(const Filters& filters, const bridge::CrossFilter& filter) {
  Filters next = filters;
  const auto same = std::find_if(next.begin(), next.end(), [&](const bridge::CrossFilter& f) {
    return f.dimension() == filter.dimension();
  });
  // Nothing is active on this dimension yet, so the click simply adds its filter.
  if (same == next.end()) {
    next.push_back(filter);
    return next;
  }
  // Compared before the erase, which invalidates `same`. With laboratory A active, a click on A
  // leaves the dimension unfiltered, while a click on B replaces A and moves the dimension to the
  // end of the list.
  const bool again = sameSelection(*same, filter);
  next.erase(same);
  if (!again) next.push_back(filter);
  return next;
}

Filters removed(const Filters& filters, const bridge::CrossFilter& filter) {
  Filters next;
  for (const bridge::CrossFilter& f : filters)
    if (!sameSelection(f, filter)) next.push_back(f);
  return next;
}

bool contains(const Filters& filters, const bridge::CrossFilter& filter) {
  return std::any_of(filters.begin(), filters.end(),
                     [&](const bridge::CrossFilter& f) { return sameSelection(f, filter); });
}

bridge::CrossFilter idFilter(bridge::FilterDimension dimension, std::optional<QString> id,
                             std::optional<QString> label) {
  // Arguments go by position; the six trailing empties are the enumerated fields.
  return bridge::CrossFilter(dimension, std::move(id), std::move(label), std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

}  // namespace tavrel::client::procedure_log::analytics
