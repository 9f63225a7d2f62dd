/*
 * Shows the views which quick filter is on and how many procedures each matched, reading both
 * afresh from the query and the listing and relaying their change signals. Choices go the other
 * way, from a view or the route into `JournalQuery::setFilter`. The one state kept here is the
 * last route value.
 */
#include "client/modules/procedure_log/presentation/journal/journal_quick_filter_state.h"

#include "client/modules/procedure_log/presentation/journal/journal_listing.h"
#include "client/modules/procedure_log/presentation/journal/journal_query.h"

namespace tavrel::client::journal {
namespace {

using bridge::QuickFilter;

struct RouteFilter {
  const char* value;
  QuickFilter filter;
};
constexpr RouteFilter kRouteFilters[] = {
    {"missing-follow-up", QuickFilter::missingFollowUp},
    {"pending-billing", QuickFilter::pendingBilling},
    {"pending-payment", QuickFilter::pendingPayment},
};
// Bounds `choose` and sizes the placeholder counts, so it must grow with `Filter` and the list
// built in `counts`.
constexpr int kFilterCount = 4;

}  // namespace

JournalQuickFilterState::JournalQuickFilterState(JournalQuery& query, const JournalListing& listing,
                                                 QObject* parent)
    : QObject(parent), query_(query), listing_(listing) {
  connect(&query_, &JournalQuery::quickFilterChanged, this,
          &JournalQuickFilterState::currentChanged);
  connect(&listing_, &JournalListing::listingChanged, this,
          &JournalQuickFilterState::countsChanged);
}

JournalQuickFilterState::Filter JournalQuickFilterState::current() const {
  // The cast holds only while both enums keep the same order.
  return static_cast<Filter>(query_.quickFilter());
}

QList<int> JournalQuickFilterState::counts() const {
  const auto& listing = listing_.listing();
  if (!listing) return QList<int>(kFilterCount, -1);
  const auto& c = listing->counts();
  // In the order of `Filter`, by which the views read them.
  return {static_cast<int>(c.all()), static_cast<int>(c.missingFollowUp()),
          static_cast<int>(c.pendingBilling()), static_cast<int>(c.pendingPayment())};
}

void JournalQuickFilterState::choose(Filter filter) {
  // The views may give any number.
  const int chosen = static_cast<int>(filter);
  if (chosen < 0 || chosen >= kFilterCount) return;
  query_.setFilter(static_cast<QuickFilter>(chosen));
}

void JournalQuickFilterState::applyRouteFilter(const std::optional<QString>& value) {
  if (!value) return;
  for (const RouteFilter& route : kRouteFilters) {
    if (*value == QLatin1String(route.value)) {
      if (route.filter != query_.quickFilter()) query_.setFilter(route.filter);
      return;
    }
  }
}

void JournalQuickFilterState::applyRoute(const QString& value) {
  // Unset at first, so even an empty first value gets past this test. An empty value changes no
  // filter but is remembered: "pending-billing", then empty, then "pending-billing" applies the
  // filter twice.
  if (appliedRoute_ == value) return;
  appliedRoute_ = value;
  applyRouteFilter(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
}

}  // namespace tavrel::client::journal
