#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <optional>
#include <vector>

#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/billing/redevance_result.h"
#include "client/modules/procedure_log/presentation/billing/redevance_rows.h"

// The redevance dialog's state: a copy of the schedule (base rate and
// dated change rows, each row keyed by an id unique within the dialog),
// the derived limit, duplicate and result, and the save of the result
// through the store. Nothing reaches the core before `submit`.
//
// Thread rules: the application's thread only.
namespace tavrel::client::billing {

class RedevanceEditor : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(BillingProfileStore* store READ store WRITE setStore NOTIFY storeChanged FINAL)
  // The base rate, or null while its text is empty or invalid.
  Q_PROPERTY(QVariant baseRate READ baseRate NOTIFY baseRateChanged FINAL)
  // The change rows in order (rowId, date, rate), changed in place, so that
  // the dialog keeps each row's fields while they are typed into.
  Q_PROPERTY(tavrel::client::billing::RedevanceRows* rows READ rowModel CONSTANT FINAL)
  Q_PROPERTY(int maxChanges READ maxChanges NOTIFY maxChangesChanged FINAL)
  Q_PROPERTY(bool atLimit READ atLimit NOTIFY atLimitChanged FINAL)
  Q_PROPERTY(bool duplicateDate READ duplicateDate NOTIFY duplicateDateChanged FINAL)
  Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged FINAL)

 public:
  explicit RedevanceEditor(QObject* parent = nullptr);

  // Borrowed; it must outlive the editor or be cleared first.
  BillingProfileStore* store() const { return store_; }
  void setStore(BillingProfileStore* store);

  void start(const RedevanceState& state);
  // Starts from the store's redevance; false (and nothing changes) while
  // the store has none.
  Q_INVOKABLE bool load();

  QVariant baseRate() const;
  RedevanceRows* rowModel() const { return rows_; }
  int maxChanges() const { return maxChanges_; }
  bool atLimit() const { return static_cast<int>(rowList().size()) >= maxChanges_; }
  bool duplicateDate() const { return hasDuplicateDate(rowList()); }
  bool canSave() const { return result().has_value(); }
  std::optional<RedevanceSchedule> result() const { return redevanceResult(base_, rowList()); }
  const std::vector<RedevanceRow>& rowList() const { return rows_->rows(); }
  // The id of the row at `index` in the dialog's order; -1 past the end.
  Q_INVOKABLE int rowIdAt(int index) const;

  // What the rate inputs report: a number, or null for none.
  Q_INVOKABLE void setBaseRate(const QVariant& rate);
  Q_INVOKABLE void setRowRate(int rowId, const QVariant& rate);
  // A date, or null, which the required date field never reports.
  Q_INVOKABLE void setRowDate(int rowId, const QVariant& date);
  // Appends a row without date and rate; nothing at the limit.
  Q_INVOKABLE void addRow();
  Q_INVOKABLE void removeRow(int rowId);

  // Saves the result through the store: `saved`, or `failed` with the
  // French text of the core's error. Nothing without a result or a store.
  Q_INVOKABLE void submit();

 signals:
  void storeChanged();
  void baseRateChanged();
  void maxChangesChanged();
  void atLimitChanged();
  void duplicateDateChanged();
  void canSaveChanged();
  void saved();
  void failed(const QString& message);

 private:
  // What the dialog reads besides the rows, before a step, so that the
  // step notifies only what it changed.
  struct Shown {
    std::optional<int> base;
    int maxChanges = 0;
    bool atLimit = false;
    bool duplicateDate = false;
    bool canSave = false;
  };
  Shown shown() const;
  void notifyFrom(const Shown& before);
  static std::optional<int> rateOf(const QVariant& value);

  QPointer<BillingProfileStore> store_;
  std::optional<int> base_;
  // A child of the editor.
  RedevanceRows* const rows_;
  int nextRowId_ = 0;
  int maxChanges_ = 0;
};

}  // namespace tavrel::client::billing
