#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/lifecycle/restored_vault.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/routing/container.h"
#include "client/foundation/timing/clock.h"
#include "client/modules/procedure_log/data/procedure_draft_inbox.h"
#include "client/modules/procedure_log/presentation/journal/journal_editor.h"
#include "client/modules/procedure_log/presentation/journal/journal_filter.h"

// The state of the procedure journal for one visit of its route: the
// query (search, quick filter, sort, period, column filters), the last
// listing with its counters, the selected row, the templates, and the one
// procedure editor open beside the list.
//
// Every query change replaces the query whole and reloads; a search waits
// 200 ms after the last keystroke and an editor's save reloads 300 ms
// after the last save. Reloads may overlap: they are numbered and only the
// latest one's answer is applied. The first load alone shows a busy state;
// a failed load keeps the previous rows and records the error.
//
// An open editor is saved before it is replaced, closed or dropped. When
// that save fails the editor stays open with its input and the operation
// fails with the save's error (also told by `failed`), so nothing typed is
// lost. Changes from other devices reload the rows and templates and merge
// into an open stored procedure, or close it when it is gone.
//
// After `dispose` no answer changes anything and nothing is notified.
//
// Thread rules: the application's thread only.
namespace tavrel::client::journal {

class JournalController : public QObject, public routing::Disposable {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the journal route")

  Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)
  Q_PROPERTY(bool hasListing READ hasListing NOTIFY changed FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed FINAL)
  Q_PROPERTY(int rowCount READ rowCount NOTIFY changed FINAL)
  // One per quick filter ("all", "missingFollowUp", "pendingBilling",
  // "pendingPayment"); -1 before the first listing.
  Q_PROPERTY(QVariantMap counts READ counts NOTIFY changed FINAL)
  // Grows by one with every listing applied.
  Q_PROPERTY(int listingSerial READ listingSerial NOTIFY changed FINAL)
  Q_PROPERTY(QString search READ search NOTIFY changed FINAL)
  Q_PROPERTY(QString quickFilter READ quickFilterName NOTIFY changed FINAL)
  Q_PROPERTY(QString sortField READ sortFieldName NOTIFY changed FINAL)
  Q_PROPERTY(bool sortAscending READ sortAscending NOTIFY changed FINAL)
  // The period's preset name ("thisMonth"), or empty.
  Q_PROPERTY(QString period READ periodName NOTIFY changed FINAL)
  Q_PROPERTY(bool hasFilters READ hasFilters NOTIFY changed FINAL)
  Q_PROPERTY(QStringList activeFilterNames READ activeFilterNames NOTIFY changed FINAL)
  Q_PROPERTY(QString selectedId READ selectedIdText NOTIFY changed FINAL)
  // Each {id, name}.
  Q_PROPERTY(QVariantList templates READ templateItems NOTIFY changed FINAL)
  Q_PROPERTY(QObject* editor READ editorObject NOTIFY changed FINAL)
  Q_PROPERTY(QString editorId READ editorId NOTIFY changed FINAL)
  Q_PROPERTY(bool editorIsNew READ editorIsNew NOTIFY changed FINAL)
  // The route's `filter` value for this visit, or empty.
  Q_PROPERTY(QString routeFilter READ routeFilter CONSTANT FINAL)
  // The note under an empty journal with no filter and no search: the
  // invitation to a first procedure, or, while a vault restored on this
  // device waits for its data, where that data comes from. Empty
  // otherwise.
  Q_PROPERTY(QString emptyNote READ emptyNote NOTIFY changed FINAL)

 public:
  using Facets = bridge::List<bridge::ColumnFacet>;
  template <class T>
  using Async = QFuture<bridge::Result<T>>;

  // `clock` outlives the controller; the inbox is read once, here.
  JournalController(std::shared_ptr<repositories::ProcedureLogRepository> procedures,
                    std::shared_ptr<ProcedureDraftInbox> inbox, JournalEditorFactory makeEditor,
                    timing::Clock& clock = timing::systemClock(), QObject* parent = nullptr);
  ~JournalController() override;

  const bridge::ProcedureQuery& query() const { return query_; }
  const std::optional<bridge::ProcedureListing>& listing() const { return listing_; }
  const std::optional<bridge::CallError>& error() const { return error_; }
  bool loading() const { return loading_; }
  const std::vector<bridge::ProcedureTemplate>& templates() const { return templates_; }
  const std::optional<QString>& selectedId() const { return selectedId_; }
  JournalEditor* editor() const { return editor_.get(); }
  bool editorIsNew() const { return editorIsNew_; }

  bool hasFilters() const;
  bool isFiltered(JournalFilter filter) const;
  std::vector<JournalFilter> activeFilters() const;
  std::vector<bridge::ColumnFacet> selectedIn(bridge::JournalColumn column) const;
  // Asked anew at every call, under the current query.
  Async<Facets> facets(bridge::JournalColumn column);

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
  // "missing-follow-up", "pending-billing" or "pending-payment"; anything
  // else changes nothing.
  void applyRouteFilter(const std::optional<QString>& value);

  QFuture<void> reload();
  QFuture<void> reloadTemplates();

  void select(const QString& id);
  // The new row index, or none without rows.
  std::optional<int> moveSelection(int delta);

  Async<void> open(const QString& id);
  Async<void> create(std::optional<bridge::ProcedureInput> draft = std::nullopt);
  Async<void> closeEditor();
  Async<void> duplicateCurrent();
  // False when the journal is empty.
  Async<bool> duplicateLast();
  Async<void> createFromTemplate(const QString& templateId);
  // The deleted procedure's id; none without a stored open procedure.
  Async<std::optional<QString>> deleteCurrent();
  Async<void> undoDelete(const QString& id);
  // None without an open editor.
  Async<std::optional<bridge::ProcedureTemplate>> saveCurrentAsTemplate(const QString& name);
  Async<void> deleteTemplate(const QString& templateId);

  void dispose() override;
  // Where a failure that ends after `dispose` is told (the page is gone by
  // then); set by whoever made the controller.
  void setLateNotice(std::function<void(const QString&)> notice) {
    lateNotice_ = std::move(notice);
  }
  // From the page: late failures show in the snack bar of whatever screen
  // is current then (`overlays` is the design system's overlay registry,
  // read at the time of the notice).
  Q_INVOKABLE void showLateNoticesOn(QObject* overlays);
  // The route's `filter` value; set by the route before the page shows.
  void setRouteFilter(const QString& value) { routeFilter_ = value; }
  QString routeFilter() const { return routeFilter_; }
  // Read for the empty journal's note, and told once a listing holds a
  // procedure; set by the route before the page shows (none: the usual
  // note).
  void setRestoredVault(std::shared_ptr<lifecycle::RestoredVault> restored) {
    restoredVault_ = std::move(restored);
  }
  // The label of a catalog item by id, or none when it is not known; the
  // template name's suggestion leaves unknown ids out.
  using LabelLookup = std::function<std::optional<QString>(const QString& id)>;
  void setLabelLookup(LabelLookup lookup) { labelOf_ = std::move(lookup); }

  // The name suggested for a template of the open procedure: its surgery
  // types (each once, first seen first) joined by ", ", then " · " and its
  // pathologies joined by ", "; an empty part is left out. Empty without
  // an editor.
  Q_INVOKABLE QString templateSuggestion() const;

  // For the views: the same operations by name. Failures are told by
  // `failed` with their French text.
  Q_INVOKABLE void setSearchText(const QString& text) { setSearch(text); }
  Q_INVOKABLE void setQuickFilter(const QString& name);
  Q_INVOKABLE void setPeriodNamed(const QString& name);
  Q_INVOKABLE void sortByNamed(const QString& field);
  Q_INVOKABLE void setSortNamed(const QString& field, bool ascending);
  Q_INVOKABLE void clearFilterNamed(const QString& filter);
  Q_INVOKABLE void clearAllFilters() { clearFilters(); }
  Q_INVOKABLE bool isFilteredNamed(const QString& filter) const;
  // "Pathologie : 2 valeurs" style value text of an active filter.
  Q_INVOKABLE QString filterValueText(const QString& filter) const;
  Q_INVOKABLE void applyRoute(const QString& value);
  Q_INVOKABLE void selectRow(const QString& id) { select(id); }
  Q_INVOKABLE int moveSelectionBy(int delta);
  // Reports only a failed save of the editor it would replace.
  Q_INVOKABLE void openProcedure(const QString& id);
  Q_INVOKABLE void newProcedure();
  Q_INVOKABLE void duplicateLastProcedure();
  Q_INVOKABLE void newFromTemplate(const QString& templateId);
  Q_INVOKABLE void removeTemplate(const QString& templateId);
  Q_INVOKABLE void closeOpenEditor();
  Q_INVOKABLE void duplicateOpenProcedure();
  Q_INVOKABLE void deleteOpenProcedure();
  Q_INVOKABLE void undoDeleteProcedure(const QString& id);
  Q_INVOKABLE void saveOpenAsTemplate(const QString& name);

  // The chosen facets of a column as kept for the query, by column.
  const std::vector<std::pair<bridge::JournalColumn, std::vector<bridge::ColumnFacet>>>&
  columnFilters() const {
    return columnFilters_;
  }

  bool hasListing() const { return listing_.has_value(); }
  QString errorText() const;
  int rowCount() const;
  QVariantMap counts() const;
  int listingSerial() const { return listingSerial_; }
  QString emptyNote() const;
  QString search() const { return query_.search(); }
  QString quickFilterName() const;
  QString sortFieldName() const;
  bool sortAscending() const { return query_.direction() == bridge::SortDirection::ascending; }
  QString periodName() const;
  QStringList activeFilterNames() const;
  QString selectedIdText() const { return selectedId_.value_or(QString()); }
  QVariantList templateItems() const;
  QObject* editorObject() const { return editor_ ? editor_->object() : nullptr; }
  QString editorId() const { return editor_ ? editor_->id() : QString(); }

 signals:
  void changed();
  // A failure of an operation started from the views, in French.
  void failed(const QString& message);
  // Texts for the page's snack bar: "Aucune intervention à dupliquer.",
  // a template saved, a deletion with its undo.
  void duplicateLastFoundNothing();
  void templateSaved(const QString& name);
  void procedureDeleted(const QString& id);
  // The editor was closed from the views; the focus goes back to the table.
  void editorClosed();

 private:
  struct QueryChange {
    std::optional<QString> search = std::nullopt;
    std::optional<bridge::QuickFilter> filter = std::nullopt;
    std::optional<bridge::SortField> sort = std::nullopt;
    std::optional<bridge::SortDirection> direction = std::nullopt;
    // Set to none to clear the period; unset to keep it.
    std::optional<std::optional<bridge::TimeframePreset>> period = std::nullopt;
  };
  bridge::ProcedureQuery copyQuery(const QueryChange& change) const;
  void setColumn(bridge::JournalColumn column, std::vector<bridge::ColumnFacet> values);
  void onSaved(const bridge::ProcedureRecord& record);
  void onRemoteChange();
  std::shared_ptr<JournalEditor> makeEditor(const QString& id, const bridge::ProcedureInput& input,
                                            bool persisted);
  // Saves the editor until it has nothing pending; fails with its save
  // error when a save fails.
  static Async<void> settle(std::shared_ptr<JournalEditor> editor);
  Async<void> replaceEditor(std::shared_ptr<JournalEditor> next, bool isNew);
  void dropEditor(std::shared_ptr<JournalEditor> editor);
  void notify();
  template <class T>
  void report(Async<T> operation);

  std::shared_ptr<repositories::ProcedureLogRepository> procedures_;
  JournalEditorFactory makeEditor_;
  timing::Clock& clock_;

  bridge::ProcedureQuery query_;
  std::optional<bridge::ProcedureListing> listing_;
  std::optional<bridge::CallError> error_;
  bool loading_ = true;
  std::vector<bridge::ProcedureTemplate> templates_;
  std::optional<QString> selectedId_;
  std::shared_ptr<JournalEditor> editor_;
  bool editorIsNew_ = false;
  std::vector<std::pair<bridge::JournalColumn, std::vector<bridge::ColumnFacet>>> columnFilters_;
  bool disposed_ = false;
  std::unique_ptr<timing::Timer> searchTimer_;
  std::unique_ptr<timing::Timer> reloadTimer_;
  QMetaObject::Connection remote_;
  std::function<void(const QString&)> lateNotice_;
  LabelLookup labelOf_;
  QString routeFilter_;
  std::shared_ptr<lifecycle::RestoredVault> restoredVault_;
  std::optional<QString> appliedRoute_;
  quint64 reloadSerial_ = 0;
  int listingSerial_ = 0;
};

}  // namespace tavrel::client::journal
