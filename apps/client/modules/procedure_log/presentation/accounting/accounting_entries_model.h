#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <optional>
#include <vector>

#include "client/foundation/bridge/client_records.h"

// The detailed ledger as a flat list of markers into the report: each
// group, then each of its procedures. Only the markers are made for a
// report; a line's texts are made when the list asks for them, as its
// delegate scrolls into view, so a long period costs one small entry per
// procedure.
//
// Thread rules: the application's thread only.
namespace tavrel::client::accounting {

class AccountingEntriesModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Given by the accounting controller.")
  Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
  Q_PROPERTY(QVariantList columns READ columns NOTIFY countChanged FINAL)
  Q_PROPERTY(QVariantList groupColumns READ groupColumns NOTIFY countChanged FINAL)
  Q_PROPERTY(int minWidth READ minWidth NOTIFY countChanged FINAL)

 public:
  enum Role {
    KindRole = Qt::UserRole + 1,  // "group" or "row"
    LabelRole,                    // the group's period, the patient's name
    DetailRole,                   // the group's count text, the procedure's date
    AmountsRole,                  // a LedgerCell each
    PairsRole,                    // the card's LedgerPairs
    TotalRole,                    // the card's total ("—" without profile)
    IncompleteRole,
    UnpricedRole,
  };

  explicit AccountingEntriesModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Replaces the lines by those of `report` (none: empty).
  void setReport(const std::optional<bridge::AccountingReport>& report);

  int count() const { return static_cast<int>(markers_.size()); }
  QVariantList columns() const;
  QVariantList groupColumns() const;
  int minWidth() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 private:
  struct Marker {
    int group;
    int row;  // -1 for the group's own line
  };
  bool redevance() const { return report_ && report_->maxRedevanceRate() > 0; }

  std::optional<bridge::AccountingReport> report_;
  std::vector<Marker> markers_;
};

}  // namespace tavrel::client::accounting
