#include "client/modules/procedure_log/presentation/billing/redevance_editor.h"

#include <QDateTime>
#include <QVariantMap>

#include "client/foundation/errors/error_message.h"

namespace tavrel::client::billing {

RedevanceEditor::RedevanceEditor(QObject* parent) : QObject(parent) {}

void RedevanceEditor::setStore(BillingProfileStore* store) {
  if (store_ == store) return;
  store_ = store;
  emit storeChanged();
}

void RedevanceEditor::start(const RedevanceState& state) {
  base_ = state.schedule().baseRate();
  rows_.clear();
  int id = 0;
  if (state.schedule().changes()) {
    for (const auto& change : *state.schedule().changes()) {
      const auto& d = change.date();
      rows_.push_back(RedevanceRow{
          id++, QDate(d.year(), static_cast<int>(d.month()), static_cast<int>(d.day())),
          change.rate()});
    }
  }
  nextRowId_ = id;
  maxChanges_ = static_cast<int>(std::min<quint32>(state.maxChanges(), 1000000));
  emit changed();
}

bool RedevanceEditor::load() {
  if (!store_ || !store_->redevance().has_value()) return false;
  start(*store_->redevance());
  return true;
}

QVariant RedevanceEditor::baseRate() const { return base_ ? QVariant(*base_) : QVariant(); }

QVariantList RedevanceEditor::rows() const {
  QVariantList out;
  for (const RedevanceRow& r : rows_) {
    out.append(QVariantMap{{QStringLiteral("rowId"), r.id},
                           {QStringLiteral("date"), r.date ? QVariant(*r.date) : QVariant()},
                           {QStringLiteral("rate"), r.rate ? QVariant(*r.rate) : QVariant()}});
  }
  return out;
}

std::optional<int> RedevanceEditor::rateOf(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  bool ok = false;
  const qlonglong rate = value.toLongLong(&ok);
  if (!ok || rate < 0 || rate > 10000) return std::nullopt;
  return static_cast<int>(rate);
}

RedevanceRow* RedevanceEditor::row(int rowId) {
  for (RedevanceRow& r : rows_) {
    if (r.id == rowId) return &r;
  }
  return nullptr;
}

void RedevanceEditor::setBaseRate(const QVariant& rate) {
  base_ = rateOf(rate);
  emit changed();
}

void RedevanceEditor::setRowRate(int rowId, const QVariant& rate) {
  if (RedevanceRow* r = row(rowId)) {
    r->rate = rateOf(rate);
    emit changed();
  }
}

void RedevanceEditor::setRowDate(int rowId, const QVariant& date) {
  RedevanceRow* r = row(rowId);
  if (r == nullptr) return;
  // A QML date arrives as a date-time at local midnight.
  QDate day = date.typeId() == QMetaType::QDateTime ? date.toDateTime().date() : date.toDate();
  // The required date field keeps the last valid date.
  if (!day.isValid()) return;
  r->date = day;
  emit changed();
}

void RedevanceEditor::addRow() {
  if (atLimit()) return;
  rows_.push_back(RedevanceRow{nextRowId_++, std::nullopt, std::nullopt});
  emit changed();
}

void RedevanceEditor::removeRow(int rowId) {
  const auto before = rows_.size();
  std::erase_if(rows_, [rowId](const RedevanceRow& r) { return r.id == rowId; });
  if (rows_.size() != before) emit changed();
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
