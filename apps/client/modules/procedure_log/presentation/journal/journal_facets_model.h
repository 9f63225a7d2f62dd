#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <vector>

#include "client/foundation/bridge/client_records.h"
#include "client/modules/procedure_log/presentation/journal/journal_facet_item.h"

namespace tavrel::client::journal {
class JournalController;

// The values of one column filter with their counts, as a filter menu or
// a sheet section shows them. `load` asks the core once; the answer
// serves until the next `load` (a menu asks again each time it opens, the
// sheet's chips when a new listing has arrived, see `listingSerial`).
// The check marks follow the journal's choice at every change. From 9
// values on, `search` narrows the rows by label.
//
// Each item a JournalFacetItem; items keep the core's order.
//
// Thread rules: the application's thread only.
class JournalFacetsModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(tavrel::client::journal::JournalController* controller READ controller WRITE
                 setController NOTIFY controllerChanged FINAL)
  // A filter name of the journal ("pathology"); the period has no values.
  Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged FINAL)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged FINAL)
  // A request and its answer: these change together.
  Q_PROPERTY(bool loading READ loading NOTIFY answerChanged FINAL)
  Q_PROPERTY(bool loaded READ loaded NOTIFY answerChanged FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY answerChanged FINAL)
  // All the values the answer held, before the search.
  Q_PROPERTY(int valueCount READ valueCount NOTIFY answerChanged FINAL)
  Q_PROPERTY(bool searchable READ searchable NOTIFY answerChanged FINAL)
  // The listing the last `load` was made for.
  Q_PROPERTY(int listingSerial READ listingSerial NOTIFY answerChanged FINAL)
  // Follows the answer, the search and the journal's filters (the checks).
  Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged FINAL)

 public:
  // More values than this show a search field.
  static constexpr int kSearchFrom = 9;

  explicit JournalFacetsModel(QObject* parent = nullptr);

  JournalController* controller() const { return controller_; }
  void setController(JournalController* controller);
  QString filter() const { return filter_; }
  void setFilter(const QString& filter);
  QString search() const { return search_; }
  void setSearch(const QString& search);
  bool loading() const { return loading_; }
  bool loaded() const { return facets_.has_value(); }
  QString errorText() const { return errorText_; }
  int valueCount() const { return facets_ ? static_cast<int>(facets_->size()) : 0; }
  bool searchable() const { return valueCount() >= kSearchFrom; }
  QVariantList items() const;
  int listingSerial() const { return listingSerial_; }

  Q_INVOKABLE void load();
  // Checks or unchecks the value of the shown item at `index`.
  Q_INVOKABLE void toggle(int index);

 signals:
  void controllerChanged();
  void filterChanged();
  void searchChanged();
  void answerChanged();
  void itemsChanged();

 private:
  std::vector<bridge::ColumnFacet> shown() const;
  std::optional<bridge::JournalColumn> column() const;

  QPointer<JournalController> controller_;
  QMetaObject::Connection listening_;
  QString filter_;
  QString search_;
  bool loading_ = false;
  QString errorText_;
  std::optional<std::vector<bridge::ColumnFacet>> facets_;
  quint64 request_ = 0;
  int listingSerial_ = -1;
};

}  // namespace tavrel::client::journal
