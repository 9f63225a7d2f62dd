#pragma once

#include <QAbstractListModel>
#include <vector>

#include "client/foundation/bridge/client_records.h"

// The to-do list's tiles as a list model: each tile's texts are made when
// a delegate asks for them, so only the rows on screen cost anything.
//
// Thread rules: the application's thread only.
namespace tavrel::client::todo {

class TodoRowsModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    procedureIdRole = Qt::UserRole + 1,
    titleRole,
    subtitleRole,
    badgesRole,  // a TodoBadge each
    amountRole,  // empty without an amount to show
  };

  using QAbstractListModel::QAbstractListModel;

  // Replaces the rows; the same procedures in the same order only
  // refresh the tiles, so the view keeps its delegates and its scroll.
  // Whether the rows were reset.
  bool setRows(std::vector<bridge::AttentionRow> rows, bool ignoredView);
  const std::vector<bridge::AttentionRow>& rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  std::vector<bridge::AttentionRow> rows_;
  bool ignoredView_ = false;
};

// A tile's subtitle: the surgery date, the surgery types and the
// pathologies, the empty parts left out, joined by " · ".
QString tileSubtitle(const bridge::ProcedureRecord& procedure);
// The amount at the right of a tile: the outstanding amount when an open
// point is a payment and something is outstanding; else empty.
QString tileAmount(const bridge::AttentionRow& row);

}  // namespace tavrel::client::todo
