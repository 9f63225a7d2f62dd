#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <optional>
#include <vector>

#include "client/foundation/bridge/call_error.h"
#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/presentation/catalogs/act_options.h"

// The state of the acts picker: what it offers for the query (own acts,
// then the nomenclature's, then a custom code), the suggestion chips, and
// the steps that turn a pick into an act id for its owner. It never
// changes the owner's list: each added id goes out by `actAdded`, a
// Backspace on an empty query by `removeLastRequested`, each failure by
// `failed`. The owner gives the selection back after each change.
//
// The nomenclature is searched for every new query; only the latest
// search's answer is shown.
//
// Thread rules: the application's thread only.
namespace tavrel::client::catalogs {

class ActsPickerModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(CatalogStore* store READ store WRITE setStore NOTIFY storeChanged FINAL)
  Q_PROPERTY(
      QStringList selectedIds READ selectedIds WRITE setSelectedIds NOTIFY selectedIdsChanged FINAL)
  Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged FINAL)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged FINAL)
  Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged FINAL)
  // Of actPickerOption and of actPickerSuggestion (act_rows.h).
  Q_PROPERTY(QVariantList options READ options NOTIFY optionsChanged FINAL)
  Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY suggestionsChanged FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY failed FINAL)

 public:
  explicit ActsPickerModel(QObject* parent = nullptr);

  // Borrowed; it must outlive the model or be cleared first.
  CatalogStore* store() const { return store_; }
  void setStore(CatalogStore* store);
  QStringList selectedIds() const;
  void setSelectedIds(const QStringList& ids);
  void setSelection(std::vector<QString> ids);
  QDate date() const { return date_; }
  void setDate(const QDate& date);
  QString query() const { return query_; }
  void setQuery(const QString& query);
  bool focused() const { return focused_; }
  void setFocused(bool focused);
  QVariantList options() const;
  QVariantList suggestions() const;
  QString errorText() const { return errorText_; }
  // The last failure, for owners in C++.
  const std::optional<bridge::CallError>& lastError() const { return lastError_; }

  // The owner's ranked acts, in its order.
  void setRankedActs(std::vector<CatalogItem> acts);
  const std::vector<CatalogItem>& rankedActs() const { return ranked_; }
  const std::vector<ActOption>& currentOptions() const { return options_; }
  // Ranks the store's active acts as they are now.
  Q_INVOKABLE void useActiveActs();
  // Asks the store for the acts ranked for those surgery types; the latest
  // answer replaces the ranked acts, a failure leaves them.
  Q_INVOKABLE void rankFor(const QStringList& surgeryTypeIds);

  // Picks the option at `index` of `options`: empties the query, then
  // adds the own act, adds the nomenclature's act to the user's acts
  // first, or asks for the custom act's dialog.
  Q_INVOKABLE void pick(int index);
  // Adds the suggested act at `index`.
  Q_INVOKABLE void pickSuggestion(int index);
  // A Backspace on an empty query with a selection asks the owner to
  // remove the last act and is consumed (true); else it goes to the field.
  Q_INVOKABLE bool backspace();
  // The custom act's dialog answered: the act of that label and code is
  // made (or found) in the user's acts, then added.
  Q_INVOKABLE void saveCustomAct(const QString& label, const QString& code);

 signals:
  void storeChanged();
  void selectedIdsChanged();
  void dateChanged();
  void queryChanged();
  void focusedChanged();
  void optionsChanged();
  void suggestionsChanged();
  void actAdded(const QString& id);
  void removeLastRequested();
  void failed(const QString& message);
  // Open the value dialog "Nouvel acte" with a code field holding `code`
  // and the label `label`.
  void customActRequested(const QString& code, const QString& label);
  // Give the focus back to the query field.
  void focusRequested();

 private:
  void recompute();
  void refreshSuggestions();
  void fail(bridge::CallError error);
  std::optional<bridge::CalendarDate> searchDate() const;

  QPointer<CatalogStore> store_;
  std::vector<QString> selected_;
  std::vector<CatalogItem> ranked_;
  QDate date_;
  QString query_;
  bool focused_ = false;
  std::vector<ActOption> options_;
  std::vector<CatalogItem> suggested_;
  quint64 search_ = 0;
  quint64 ranking_ = 0;
  QString errorText_;
  std::optional<bridge::CallError> lastError_;
};

}  // namespace tavrel::client::catalogs
