/*
 * Exposes a vector of rows to Qt views and wraps each structural change in the matching begin and
 * end calls, which views need to stay in step. Removal and editing find a row by id with a linear
 * search and report whether it was there.
 */
#include "client/modules/procedure_log/presentation/billing/redevance_rows.h"

#include <algorithm>

namespace tavrel::client::billing {

RedevanceRows::RedevanceRows(QObject* parent) : QAbstractListModel(parent) {}

int RedevanceRows::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant RedevanceRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const RedevanceRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case RowIdRole:
      return row.id;
    case DateRole:
      return row.date ? QVariant(*row.date) : QVariant();
    case RateRole:
      return row.rate ? QVariant(*row.rate) : QVariant();
    default:
      return {};
  }
}

QHash<int, QByteArray> RedevanceRows::roleNames() const {
  return {{RowIdRole, "rowId"}, {DateRole, "date"}, {RateRole, "rate"}};
}

void RedevanceRows::reset(std::vector<RedevanceRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void RedevanceRows::append(const RedevanceRow& row) {
  // The count before the insertion is the new row's position: with two rows, it goes in at 2.
  const int at = rowCount();
  beginInsertRows({}, at, at);
  rows_.push_back(row);
  endInsertRows();
}

bool RedevanceRows::remove(int rowId) {
  const auto it =
      std::find_if(rows_.begin(), rows_.end(), [rowId](const auto& r) { return r.id == rowId; });
  if (it == rows_.end()) return false;
  // Taken before the erase, which invalidates the iterator.
  const int at = static_cast<int>(it - rows_.begin());
  beginRemoveRows({}, at, at);
  rows_.erase(it);
  endRemoveRows();
  return true;
}

bool RedevanceRows::change(int rowId, const std::function<void(RedevanceRow&)>& edit) {
  const auto it =
      std::find_if(rows_.begin(), rows_.end(), [rowId](const auto& r) { return r.id == rowId; });
  if (it == rows_.end()) return false;
  const RedevanceRow before = *it;
  edit(*it);
  // The edit gets the whole row, so the id is put back to keep the key stable.
  it->id = rowId;
  QList<int> roles;
  if (it->date != before.date) roles << DateRole;
  if (it->rate != before.rate) roles << RateRole;
  // An edit that leaves date and rate equal sends no signal, yet returns true because the row
  // exists.
  if (!roles.isEmpty()) {
    const QModelIndex at = index(static_cast<int>(it - rows_.begin()));
    emit dataChanged(at, at, roles);
  }
  return true;
}

}  // namespace tavrel::client::billing
