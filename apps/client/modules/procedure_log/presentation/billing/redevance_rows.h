#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <functional>
#include <vector>

#include "client/modules/procedure_log/presentation/billing/redevance_result.h"

// The dated change rows of the redevance dialog as a list model changed in
// place: a row added or removed is inserted or removed alone, an edit
// signals only the roles of its own row, so a view over it keeps every
// row's fields (their text, the focus, the entry being typed) across
// edits; only `reset` (a dialog opened again) makes them all anew.
//
// Thread rules: the application's thread only.
namespace tavrel::client::billing {

class RedevanceRows : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Held by the redevance dialog's editor.")

 public:
  // rowId (int); date (a date, or null); rate (hundredths of a percent,
  // or null).
  enum Role {
    RowIdRole = Qt::UserRole + 1,
    DateRole,
    RateRole,
  };

  explicit RedevanceRows(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  const std::vector<RedevanceRow>& rows() const { return rows_; }

  void reset(std::vector<RedevanceRow> rows);
  void append(const RedevanceRow& row);
  // False when no row has that id.
  bool remove(int rowId);
  // Applies `edit` to the row with that id and signals the roles it
  // changed; false when no row has that id.
  bool change(int rowId, const std::function<void(RedevanceRow&)>& edit);

 private:
  std::vector<RedevanceRow> rows_;
};

}  // namespace tavrel::client::billing
