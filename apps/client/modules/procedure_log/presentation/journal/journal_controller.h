#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/lifecycle/restored_vault.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/routing/container.h"
#include "client/foundation/timing/clock.h"
#include "client/modules/procedure_log/data/procedure_draft_inbox.h"
#include "client/modules/procedure_log/presentation/journal/journal_editor.h"
#include "client/modules/procedure_log/presentation/journal/journal_editors.h"
#include "client/modules/procedure_log/presentation/journal/journal_listing.h"
#include "client/modules/procedure_log/presentation/journal/journal_query.h"
#include "client/modules/procedure_log/presentation/journal/journal_quick_filter_state.h"
#include "client/modules/procedure_log/presentation/journal/journal_selection.h"
#include "client/modules/procedure_log/presentation/journal/journal_templates.h"

// The procedure journal for one visit of its route, made of its parts: the
// query, its quick filters, the listing, the selected row, the templates
// and the editor beside the list. This object ties them: a query change
// reloads the listing; changes from other devices reload the rows and
// templates and then reach an open stored procedure; `dispose` ends them
// all, after which no answer changes anything and nothing is notified.
//
// Thread rules: the application's thread only.
namespace tavrel::client::journal {

class JournalController : public QObject, public routing::Disposable {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the journal route")

  Q_PROPERTY(tavrel::client::journal::JournalQuery* query READ queryObject CONSTANT FINAL)
  Q_PROPERTY(tavrel::client::journal::JournalQuickFilterState* quickFilters READ quickFiltersObject
                 CONSTANT FINAL)
  Q_PROPERTY(tavrel::client::journal::JournalListing* listing READ listingObject CONSTANT FINAL)
  Q_PROPERTY(
      tavrel::client::journal::JournalSelection* selection READ selectionObject CONSTANT FINAL)
  Q_PROPERTY(
      tavrel::client::journal::JournalTemplates* templates READ templatesObject CONSTANT FINAL)
  Q_PROPERTY(tavrel::client::journal::JournalEditors* editors READ editorsObject CONSTANT FINAL)
  // The route's `filter` value for this visit, or empty.
  Q_PROPERTY(QString routeFilter READ routeFilter CONSTANT FINAL)

 public:
  using Facets = bridge::List<bridge::ColumnFacet>;
  template <class T>
  using Async = QFuture<bridge::Result<T>>;

  // `clock` outlives the controller; the inbox is read once, here.
  JournalController(std::shared_ptr<repositories::ProcedureLogRepository> procedures,
                    std::shared_ptr<ProcedureDraftInbox> inbox, JournalEditorFactory makeEditor,
                    timing::Clock& clock = timing::systemClock(), QObject* parent = nullptr);
  ~JournalController() override;

  JournalQuery& query() { return query_; }
  const JournalQuery& query() const { return query_; }
  JournalQuickFilterState& quickFilters() { return quickFilters_; }
  JournalListing& listing() { return listing_; }
  const JournalListing& listing() const { return listing_; }
  JournalSelection& selection() { return selection_; }
  JournalTemplates& templates() { return templates_; }
  JournalEditors& editors() { return editors_; }

  // Asked anew at every call, under the current query.
  Async<Facets> facets(bridge::JournalColumn column);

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
  // See JournalListing; set by the route before the page shows.
  void setRestoredVault(std::shared_ptr<lifecycle::RestoredVault> restored) {
    listing_.setRestoredVault(std::move(restored));
  }
  void setLabelLookup(JournalEditors::LabelLookup lookup) {
    editors_.setLabelLookup(std::move(lookup));
  }

  JournalQuery* queryObject() { return &query_; }
  JournalQuickFilterState* quickFiltersObject() { return &quickFilters_; }
  JournalListing* listingObject() { return &listing_; }
  JournalSelection* selectionObject() { return &selection_; }
  JournalTemplates* templatesObject() { return &templates_; }
  JournalEditors* editorsObject() { return &editors_; }

 private:
  void onRemoteChange();

  std::shared_ptr<repositories::ProcedureLogRepository> procedures_;
  JournalQuery query_;
  JournalListing listing_;
  JournalQuickFilterState quickFilters_;
  JournalSelection selection_;
  JournalTemplates templates_;
  JournalEditors editors_;
  bool disposed_ = false;
  QMetaObject::Connection remote_;
  std::function<void(const QString&)> lateNotice_;
  QString routeFilter_;
};

}  // namespace tavrel::client::journal
