/*
 * Edits a private copy of a redevance schedule, with the base rate held here and the dated changes
 * in a child list model. Each edit takes a snapshot of the derived values, changes the data, then
 * compares, so only properties that differ are signalled; the rows signal their own changes
 * through the model. Rows are addressed by id, which stays valid when other rows are removed.
 * Saving builds a schedule from the copy and passes it to the store.
 */
#include "client/modules/procedure_log/presentation/billing/redevance_editor.h"

#include <QDateTime>

#include "client/l10n/error_message.h"

namespace tavrel::client::billing {

RedevanceEditor::RedevanceEditor(QObject* parent)
    : QObject(parent), rows_(new RedevanceRows(this)) {}

void RedevanceEditor::setStore(BillingProfileStore* store) {
  if (store_ == store) return;
  store_ = store;
  emit storeChanged();
}

RedevanceEditor::Shown RedevanceEditor::shown() const {
  return Shown{base_, maxChanges_, atLimit(), duplicateDate(), canSave()};
}

void RedevanceEditor::notifyFrom(const Shown& before) {
  const Shown now = shown();
  if (now.base != before.base) emit baseRateChanged();
  if (now.maxChanges != before.maxChanges) emit maxChangesChanged();
  if (now.atLimit != before.atLimit) emit atLimitChanged();
  if (now.duplicateDate != before.duplicateDate) emit duplicateDateChanged();
  if (now.canSave != before.canSave) emit canSaveChanged();
}

void RedevanceEditor::start(const RedevanceState& state) {
  // The snapshot must precede the first change, or notifyFrom would compare the new state with
  // itself.
  const Shown before = shown();
  base_ = state.schedule().baseRate();
  std::vector<RedevanceRow> rows;
  // Ids count from 0 in the schedule's order. Three changes get 0, 1 and 2, and nextRowId_ becomes
  // 3, so an added row cannot share an id with a loaded one.
  int id = 0;
  if (state.schedule().changes()) {
    for (const auto& change : *state.schedule().changes()) {
      const auto& d = change.date();
      rows.push_back(RedevanceRow{
          id++, QDate(d.year(), static_cast<int>(d.month()), static_cast<int>(d.day())),
          change.rate()});
    }
  }
  rows_->reset(std::move(rows));
  nextRowId_ = id;
  // Capped while still unsigned, so that a huge limit cannot turn negative in the cast to int.
  maxChanges_ = static_cast<int>(std::min<quint32>(state.maxChanges(), 1000000));
  notifyFrom(before);
}

bool RedevanceEditor::load() {
  if (!store_ || !store_->redevance().has_value()) return false;
  start(*store_->redevance());
  return true;
}

QVariant RedevanceEditor::baseRate() const { return base_ ? QVariant(*base_) : QVariant(); }

int RedevanceEditor::rowIdAt(int index) const {
  if (index < 0 || index >= static_cast<int>(rowList().size())) return -1;
  return rowList()[static_cast<std::size_t>(index)].id;
}

std::optional<int> RedevanceEditor::rateOf(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  bool ok = false;
  const qlonglong rate = value.toLongLong(&ok);
  // `ok` tells a real rate of 0 from a failed conversion, which also gives 0. 10000 is kept and
  // 10001 becomes no rate.
  if (!ok || rate < 0 || rate > 10000) return std::nullopt;
  return static_cast<int>(rate);
}

void RedevanceEditor::setBaseRate(const QVariant& rate) {
  const Shown before = shown();
  // A refused rate clears the base instead of keeping the last good one, so canSave turns false
  // until a valid rate is entered.
  base_ = rateOf(rate);
  notifyFrom(before);
}

void RedevanceEditor::setRowRate(int rowId, const QVariant& rate) {
  const std::optional<int> value = rateOf(rate);
  const Shown before = shown();
  if (rows_->change(rowId, [&](RedevanceRow& r) { r.rate = value; })) notifyFrom(before);
}

void RedevanceEditor::setRowDate(int rowId, const QVariant& date) {
  // A QML date arrives as a date-time at local midnight.
  QDate day = date.typeId() == QMetaType::QDateTime ? date.toDateTime().date() : date.toDate();
  // The required date field keeps the last valid date.
  if (!day.isValid()) return;
  const Shown before = shown();
  if (rows_->change(rowId, [&](RedevanceRow& r) { r.date = day; })) notifyFrom(before);
}

void RedevanceEditor::addRow() {
  // Before the first start maxChanges_ is 0, so the empty list already counts as full and no row
  // is added.
  if (atLimit()) return;
  const Shown before = shown();
  // The new row has neither date nor rate, so there is no result to save until both are filled or
  // the row is removed.
  rows_->append(RedevanceRow{nextRowId_++, std::nullopt, std::nullopt});
  notifyFrom(before);
}

void RedevanceEditor::removeRow(int rowId) {
  const Shown before = shown();
  if (rows_->remove(rowId)) notifyFrom(before);
}

void RedevanceEditor::submit() {
  const auto schedule = result();
  if (!store_ || !schedule) return;
  store_->saveRedevance(*schedule).then(this, [this](Result<RedevanceState> stored) {
    if (stored) {
      emit saved();
    } else {
      emit failed(errors::errorMessage(stored.error()));
    }
  });
}

}  // namespace tavrel::client::billing
