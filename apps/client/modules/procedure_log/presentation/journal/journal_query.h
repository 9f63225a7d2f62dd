#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/timing/clock.h"
#include "client/modules/procedure_log/presentation/journal/journal_filter.h"

// The journal's query for one visit of its route: the search, the quick
// filter, the sort, the period and the column filters, replaced whole at
// every change.
//
// Each change asks for a reload (`reloadWanted`) at once, except the
// search, which waits 200 ms after the last keystroke; the search text is
// told (`searchChanged`) when it applies, with that reload. After
// `dispose` nothing is asked or told.
//
// Thread rules: the application's thread only.
namespace tavrel::client::journal {

class JournalQuery : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the journal")

  Q_PROPERTY(QString search READ search NOTIFY searchChanged FINAL)
  // The field and its direction change as one.
  Q_PROPERTY(Sort sortField READ sortField NOTIFY sortChanged FINAL)
  Q_PROPERTY(bool sortAscending READ sortAscending NOTIFY sortChanged FINAL)
  Q_PROPERTY(Period period READ period NOTIFY periodChanged FINAL)
  // The period and the column filters: both follow `filtersChanged`.
  Q_PROPERTY(bool hasFilters READ hasFilters NOTIFY filtersChanged FINAL)
  Q_PROPERTY(QStringList activeFilterNames READ activeFilterNames NOTIFY filtersChanged FINAL)
  // The value text of each, in the same order.
  Q_PROPERTY(QStringList activeFilterValues READ activeFilterValues NOTIFY filtersChanged FINAL)

 public:
  // The period presets in the core's order, or none.
  enum Period { NoPeriod = -1, ThisMonth, YearToDate, Last12Months, LastYear };
  Q_ENUM(Period)
  // The sort fields in the core's order; none for a column that does not
  // sort.
  enum Sort {
    NoSort = -1,
    SurgeryDate,
    Patient,
    Pathology,
    SurgeryType,
    OverFee,
    CcamTotal,
    Total,
    Received,
    Outstanding
  };
  Q_ENUM(Sort)

  using ColumnFilters =
      std::vector<std::pair<bridge::JournalColumn, std::vector<bridge::ColumnFacet>>>;

  // `clock` outlives the query.
  explicit JournalQuery(timing::Clock& clock, QObject* parent = nullptr);
  ~JournalQuery() override;

  const bridge::ProcedureQuery& value() const { return query_; }
  QString search() const { return query_.search(); }
  bridge::QuickFilter quickFilter() const { return query_.quickFilter(); }
  bridge::SortField sort() const { return query_.sort(); }
  bridge::SortDirection direction() const { return query_.direction(); }
  const std::optional<bridge::TimeframePreset>& timeframe() const { return query_.timeframe(); }
  const bridge::List<bridge::ColumnFilter>& filters() const { return query_.filters(); }
  // The chosen facets of a column as kept for the query, by column.
  const ColumnFilters& columnFilters() const { return columnFilters_; }

  bool hasFilters() const;
  bool isFiltered(JournalFilter filter) const;
  std::vector<JournalFilter> activeFilters() const;
  std::vector<bridge::ColumnFacet> selectedIn(bridge::JournalColumn column) const;

  void setSearch(const QString& text);
  void setFilter(bridge::QuickFilter filter);
  void setPeriod(std::optional<bridge::TimeframePreset> period);
  void setSort(bridge::SortField field, bridge::SortDirection direction);
  // Descending for a new field; the current field alternates.
  void sortBy(bridge::SortField field);
  void toggleValue(bridge::JournalColumn column, const bridge::ColumnFacet& facet);
  void clearFilter(JournalFilter filter);
  // The period and the column filters; search and quick filter stay.
  void clearFilters();
  void dispose();

  // For the views, by name. Failures are impossible here: an unknown name
  // changes nothing.
  Q_INVOKABLE void setSearchText(const QString& text) { setSearch(text); }
  Q_INVOKABLE void choosePeriod(Period period);
  Q_INVOKABLE void sortByField(Sort field);
  Q_INVOKABLE void setSortField(Sort field, bool ascending);
  // The same by the field's name ("patient"); an unknown name changes
  // nothing.
  void sortByNamed(const QString& field);
  void setSortNamed(const QString& field, bool ascending);
  Q_INVOKABLE void clearFilterNamed(const QString& filter);
  Q_INVOKABLE void clearAllFilters() { clearFilters(); }
  Q_INVOKABLE bool isFilteredNamed(const QString& filter) const;
  // "Pathologie : 2 valeurs" style value text of an active filter.
  Q_INVOKABLE QString filterValueText(const QString& filter) const;

  QString sortFieldName() const;
  Sort sortField() const { return static_cast<Sort>(query_.sort()); }
  bool sortAscending() const { return query_.direction() == bridge::SortDirection::ascending; }
  Period period() const;
  QStringList activeFilterNames() const;
  QStringList activeFilterValues() const;

 signals:
  // The query changed: the listing is to follow it.
  void reloadWanted();
  void searchChanged();
  void quickFilterChanged();
  void sortChanged();
  void periodChanged();
  void filtersChanged();

 private:
  struct Change {
    std::optional<QString> search = std::nullopt;
    std::optional<bridge::QuickFilter> filter = std::nullopt;
    std::optional<bridge::SortField> sort = std::nullopt;
    std::optional<bridge::SortDirection> direction = std::nullopt;
    // Set to none to clear the period; unset to keep it.
    std::optional<std::optional<bridge::TimeframePreset>> period = std::nullopt;
  };
  bridge::ProcedureQuery copy(const Change& change) const;
  void setColumn(bridge::JournalColumn column, std::vector<bridge::ColumnFacet> values);
  // Emits `signal` then asks for the reload, unless disposed.
  template <class Signal>
  void changed(Signal signal);

  timing::Clock& clock_;
  bridge::ProcedureQuery query_;
  ColumnFilters columnFilters_;
  std::unique_ptr<timing::Timer> searchTimer_;
  bool disposed_ = false;
};

}  // namespace tavrel::client::journal
