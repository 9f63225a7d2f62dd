/*
 * Holds the dialog's rows and tells attached views exactly what changed. Rows are found by
 * identity, because a position shifts when an earlier row goes. Insertions and removals are
 * bracketed by the begin and end calls the Qt model contract requires, and an edit is compared
 * with a copy of the row to pick the roles to signal.
 */
#include "client/modules/procedure_log/presentation/compliance/engagement_rows.h"

#include <algorithm>

#include "client/foundation/formatting/app_formats.h"

namespace tavrel::client::compliance {

EngagementRows::EngagementRows(std::vector<EngagementRow> rows, QObject* parent)
    : QAbstractListModel(parent), rows_(std::move(rows)) {}

int EngagementRows::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant EngagementRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const EngagementRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case IdentityRole:
      return row.identity;
    case StartRole:
      // A missing value becomes an invalid QVariant, distinct from a rate of 0.
      return row.start ? QVariant(formatting::toQDate(*row.start)) : QVariant();
    case MaxOverFeeRateRole:
      return row.maxOverFeeRate ? QVariant(int(*row.maxOverFeeRate)) : QVariant();
    case MinOpposableRateRole:
      return row.minOpposableRate ? QVariant(int(*row.minOpposableRate)) : QVariant();
    default:
      return {};
  }
}

QHash<int, QByteArray> EngagementRows::roleNames() const {
  return {{IdentityRole, "identity"},
          {StartRole, "start"},
          {MaxOverFeeRateRole, "maxOverFeeRate"},
          {MinOpposableRateRole, "minOpposableRate"}};
}

void EngagementRows::append(const EngagementRow& row) {
  const int at = rowCount();
  beginInsertRows({}, at, at);
  rows_.push_back(row);
  endInsertRows();
}

bool EngagementRows::remove(int identity) {
  const auto it = std::find_if(rows_.begin(), rows_.end(),
                               [identity](const auto& row) { return row.identity == identity; });
  if (it == rows_.end()) return false;
  // The position is taken before the erase, which invalidates the iterator.
  const int at = static_cast<int>(it - rows_.begin());
  beginRemoveRows({}, at, at);
  rows_.erase(it);
  endRemoveRows();
  return true;
}

// The edit works on the stored row itself, so it must not add or remove rows.
bool EngagementRows::change(int identity, const std::function<void(EngagementRow&)>& edit) {
  const auto it = std::find_if(rows_.begin(), rows_.end(),
                               [identity](const auto& row) { return row.identity == identity; });
  if (it == rows_.end()) return false;
  const EngagementRow before = *it;
  edit(*it);
  // Puts the identity back in case the edit overwrote it; later lookups rely on it.
  it->identity = identity;
  QList<int> roles;
  if (it->start != before.start) roles << StartRole;
  if (it->maxOverFeeRate != before.maxOverFeeRate) roles << MaxOverFeeRateRole;
  if (it->minOpposableRate != before.minOpposableRate) roles << MinOpposableRateRole;
  if (!roles.isEmpty()) {
    const QModelIndex at = index(static_cast<int>(it - rows_.begin()));
    emit dataChanged(at, at, roles);
  }
  // True means the row was found, not that it changed: setting 2500 over 2500 signals no role and
  // still returns true.
  return true;
}

}  // namespace tavrel::client::compliance
