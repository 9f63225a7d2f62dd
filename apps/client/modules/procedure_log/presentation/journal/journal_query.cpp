/*
 * Keeps the journal's search, quick filter, period, column filters and sort as one query value and
 * signals its changes. The setters build a new query with `copy` and end in `changed`, which emits
 * the specific signal and then `reloadWanted`; the search does so only after a pause. Column
 * filters are held twice: `columnFilters_` is the source and keeps whole facets for display, the
 * query carries just their values. So `columnFilters_` must be updated before `copy` runs.
 */
#include "client/modules/procedure_log/presentation/journal/journal_query.h"

#include <algorithm>

#include "client/l10n/procedure_texts.h"
#include "client/modules/procedure_log/presentation/journal/table/journal_column_defs.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::journal {
namespace {

using bridge::ColumnFacet;
using bridge::JournalColumn;
using bridge::ProcedureQuery;
using bridge::QuickFilter;
using bridge::SortDirection;
using bridge::SortField;
using bridge::TimeframePreset;

constexpr timing::Millis kSearchDebounce{200};
// Bounds for the numbers the views pass in, which are cast straight to `TimeframePreset` and
// `SortField`; they must change together with those enums.
constexpr int kPresetCount = 4;
constexpr int kSortCount = 9;

ProcedureQuery initialQuery() {
  return ProcedureQuery(QString(), QuickFilter::all, SortField::surgeryDate,
                        SortDirection::descending, std::nullopt,
                        bridge::makeList<bridge::ColumnFilter>({}));
}

}  // namespace

JournalQuery::JournalQuery(timing::Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock), query_(initialQuery()) {}

JournalQuery::~JournalQuery() = default;

// `change` names the parts to replace; a part left out comes from the present query. The column
// filters are not among them: they are rebuilt from `columnFilters_` every time.
ProcedureQuery JournalQuery::copy(const Change& change) const {
  std::vector<bridge::ColumnFilter> filters;
  filters.reserve(columnFilters_.size());
  for (const auto& [column, facets] : columnFilters_) {
    std::vector<bridge::ColumnValue> values;
    values.reserve(facets.size());
    for (const ColumnFacet& facet : facets) values.push_back(facet.value());
    filters.emplace_back(column, bridge::makeList(std::move(values)));
  }
  // The period is an optional inside an optional: an empty outer one keeps the present period, a
  // set outer one with an empty inner one clears it.
  return ProcedureQuery(
      change.search.value_or(query_.search()), change.filter.value_or(query_.quickFilter()),
      change.sort.value_or(query_.sort()), change.direction.value_or(query_.direction()),
      change.period ? *change.period : query_.timeframe(), bridge::makeList(std::move(filters)));
}

template <class Signal>
void JournalQuery::changed(Signal signal) {
  // After `dispose` the setters still update the query, but nothing is told and no reload is asked
  // for.
  if (disposed_) return;
  emit(this->*signal)();
  emit reloadWanted();
}

// Neither the search nor the quick filter counts here. Testing for emptiness is enough because
// `setColumn` never stores a column without values.
bool JournalQuery::hasFilters() const {
  return query_.timeframe().has_value() || !columnFilters_.empty();
}

bool JournalQuery::isFiltered(JournalFilter filter) const {
  const auto column = columnOf(filter);
  if (!column) return query_.timeframe().has_value();
  return std::any_of(columnFilters_.begin(), columnFilters_.end(),
                     [&](const auto& entry) { return entry.first == *column; });
}

std::vector<JournalFilter> JournalQuery::activeFilters() const {
  std::vector<JournalFilter> active;
  for (JournalFilter filter : allJournalFilters()) {
    if (isFiltered(filter)) active.push_back(filter);
  }
  return active;
}

std::vector<ColumnFacet> JournalQuery::selectedIn(JournalColumn column) const {
  for (const auto& [filtered, facets] : columnFilters_) {
    if (filtered == column) return facets;
  }
  return {};
}

void JournalQuery::setSearch(const QString& text) {
  // The field already shows the text: nothing to redraw until the search
  // applies.
  query_ = copy({.search = text});
  // Only the signals wait: the query holds the new text at once, so a reload started for another
  // reason within the 200 ms already searches for it.
  searchTimer_ = clock_.start(kSearchDebounce, false, [this] {
    searchTimer_.reset();
    changed(&JournalQuery::searchChanged);
  });
}

void JournalQuery::setFilter(QuickFilter filter) {
  query_ = copy({.filter = filter});
  changed(&JournalQuery::quickFilterChanged);
}

void JournalQuery::setPeriod(std::optional<TimeframePreset> period) {
  // An empty `period` still sets the outer optional, so it clears the timeframe instead of keeping
  // it.
  query_ = copy({.period = period});
  // The period is one of the filters.
  if (!disposed_) emit periodChanged();
  changed(&JournalQuery::filtersChanged);
}

void JournalQuery::setSort(SortField field, SortDirection direction) {
  query_ = copy({.sort = field, .direction = direction});
  changed(&JournalQuery::sortChanged);
}

void JournalQuery::sortBy(SortField field) {
  // From surgery date descending, choosing that field again gives ascending, and once more
  // descending; a different field starts descending.
  const bool flip = field == query_.sort() && query_.direction() == SortDirection::descending;
  setSort(field, flip ? SortDirection::ascending : SortDirection::descending);
}

void JournalQuery::toggleValue(JournalColumn column, const ColumnFacet& facet) {
  auto chosen = selectedIn(column);
  // Matched by value, since the same value may come with another count in a later answer.
  const auto found = std::find_if(chosen.begin(), chosen.end(),
                                  [&](const ColumnFacet& f) { return f.value() == facet.value(); });
  if (found != chosen.end()) {
    chosen.erase(found);
  } else {
    chosen.push_back(facet);
  }
  setColumn(column, std::move(chosen));
}

void JournalQuery::setColumn(JournalColumn column, std::vector<ColumnFacet> values) {
  auto entry = std::find_if(columnFilters_.begin(), columnFilters_.end(),
                            [&](const auto& e) { return e.first == column; });
  if (values.empty()) {
    if (entry != columnFilters_.end()) columnFilters_.erase(entry);
  } else if (entry != columnFilters_.end()) {
    entry->second = std::move(values);
  } else {
    columnFilters_.emplace_back(column, std::move(values));
  }
  // No part is named, yet the query differs: `copy` picks up the edited `columnFilters_`.
  query_ = copy({});
  changed(&JournalQuery::filtersChanged);
}

void JournalQuery::clearFilter(JournalFilter filter) {
  if (const auto column = columnOf(filter)) {
    setColumn(*column, {});
  } else {
    setPeriod(std::nullopt);
  }
}

void JournalQuery::clearFilters() {
  columnFilters_.clear();
  // A typed empty optional, because a plain `nullopt` would leave the outer one empty and keep the
  // period.
  query_ = copy({.period = std::optional<TimeframePreset>()});
  if (!disposed_) emit periodChanged();
  changed(&JournalQuery::filtersChanged);
}

void JournalQuery::dispose() {
  disposed_ = true;
  searchTimer_.reset();
}

QString JournalQuery::sortFieldName() const { return sortName(query_.sort()); }

// The cast relies on `Period` and `TimeframePreset` numbering the presets alike, as does the
// reverse cast in `choosePeriod`.
JournalQuery::Period JournalQuery::period() const {
  const auto& period = query_.timeframe();
  return period ? static_cast<Period>(*period) : NoPeriod;
}

QStringList JournalQuery::activeFilterNames() const {
  QStringList names;
  for (JournalFilter filter : activeFilters()) names << nameOf(filter);
  return names;
}

// Same order and length as `activeFilterNames`, so the two lists pair up by position.
QStringList JournalQuery::activeFilterValues() const {
  QStringList values;
  for (JournalFilter filter : activeFilters()) values << filterValueText(nameOf(filter));
  return values;
}

void JournalQuery::choosePeriod(Period period) {
  // The views may give any number.
  const int preset = static_cast<int>(period);
  // Numbers 0 to 3 pass; -1 or 4 clears the period, whereas a sort number out of range is ignored.
  if (preset < 0 || preset >= kPresetCount) {
    setPeriod(std::nullopt);
  } else {
    setPeriod(static_cast<TimeframePreset>(preset));
  }
}

void JournalQuery::sortByField(Sort field) {
  const int sort = static_cast<int>(field);
  if (sort >= 0 && sort < kSortCount) sortBy(static_cast<SortField>(sort));
}

void JournalQuery::setSortField(Sort field, bool ascending) {
  const int sort = static_cast<int>(field);
  if (sort < 0 || sort >= kSortCount) return;
  setSort(static_cast<SortField>(sort),
          ascending ? SortDirection::ascending : SortDirection::descending);
}

// An unknown name changes nothing and causes no reload.
void JournalQuery::sortByNamed(const QString& field) {
  if (auto sort = sortNamed(field)) sortBy(*sort);
}

void JournalQuery::setSortNamed(const QString& field, bool ascending) {
  if (auto sort = sortNamed(field)) {
    setSort(*sort, ascending ? SortDirection::ascending : SortDirection::descending);
  }
}

void JournalQuery::clearFilterNamed(const QString& filter) {
  if (auto f = filterNamed(filter)) clearFilter(*f);
}

bool JournalQuery::isFilteredNamed(const QString& filter) const {
  const auto f = filterNamed(filter);
  return f && isFiltered(*f);
}

// Empty for an unknown or inactive filter. One chosen value shows its label, three show a text
// with their count, and the period shows its own text.
QString JournalQuery::filterValueText(const QString& filter) const {
  const auto f = filterNamed(filter);
  if (!f || !isFiltered(*f)) return QString();
  const auto column = columnOf(*f);
  if (!column) return l10n::timeframe(query_.timeframe());
  const auto chosen = selectedIn(*column);
  if (chosen.size() == 1) return l10n::columnValue(chosen.front());
  return l10n::filterValueCount(static_cast<qint64>(chosen.size()));
}

}  // namespace tavrel::client::journal
