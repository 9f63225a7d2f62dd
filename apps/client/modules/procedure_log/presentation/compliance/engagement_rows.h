#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <functional>
#include <optional>
#include <vector>

#include "client/foundation/bridge/client_records.h"

// The rows of the engagement dialog as a list model changed in place: a row
// added or removed is inserted or removed alone, and an edit signals only
// the roles of its own row. A view over it keeps every row's fields (their
// text, the focus, the entry being typed) across edits, instead of making
// them all again each time a keystroke commits a value.
//
// Thread rules: the application's thread only.
namespace tavrel::client::compliance {

struct EngagementRow {
  int identity = 0;
  std::optional<bridge::CalendarDate> start;
  std::optional<quint16> maxOverFeeRate;    // basis points
  std::optional<quint16> minOpposableRate;  // basis points

  bool operator==(const EngagementRow&) const = default;
};

class EngagementRows : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Held by the engagement dialog's editor.")

 public:
  // identity (int); start (a date, or null); maxOverFeeRate and
  // minOpposableRate (basis points, or null).
  enum Role {
    IdentityRole = Qt::UserRole + 1,
    StartRole,
    MaxOverFeeRateRole,
    MinOpposableRateRole,
  };

  explicit EngagementRows(std::vector<EngagementRow> rows, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  const std::vector<EngagementRow>& rows() const { return rows_; }

  void append(const EngagementRow& row);
  // False when no row has that identity.
  bool remove(int identity);
  // Applies `edit` to the row with that identity and signals the roles it
  // changed; false when no row has that identity.
  bool change(int identity, const std::function<void(EngagementRow&)>& edit);

 private:
  std::vector<EngagementRow> rows_;
};

}  // namespace tavrel::client::compliance
