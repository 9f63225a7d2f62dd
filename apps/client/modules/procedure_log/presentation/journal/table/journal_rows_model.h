#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <vector>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/procedure_log/journal_table_column.h"
#include "client/modules/procedure_log/presentation/journal/table/journal_cell_view.h"

namespace tavrel::client::journal {
class JournalController;

// The journal's rows for the table and the compact list: one item per row
// of the controller's listing, in the core's order. A row's cells (one per
// shown column, see journal_cells.h) are made when a delegate asks for
// them, so only the rows on screen cost anything. A new listing resets the
// model; a new column list changes every row's cells.
//
// Thread rules: the application's thread only.
class JournalRowsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(tavrel::client::journal::JournalController* controller READ controller WRITE
                 setController NOTIFY controllerChanged FINAL)
  // Storage keys of the shown columns, in order.
  Q_PROPERTY(QStringList columns READ columns WRITE setColumns NOTIFY columnsChanged FINAL)

 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    // The JournalCellView values of the shown columns, in order.
    CellsRole,
    OverdueRole,
    // The compact list's card, a JournalCardView.
    CardRole,
  };

  explicit JournalRowsModel(QObject* parent = nullptr);

  JournalController* controller() const { return controller_; }
  void setController(JournalController* controller);
  QStringList columns() const { return columnKeys_; }
  void setColumns(const QStringList& keys);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The procedure id at a row, or empty.
  Q_INVOKABLE QString idAt(int row) const;
  // The row of a procedure id, or -1.
  Q_INVOKABLE int rowOf(const QString& id) const;

 signals:
  void controllerChanged();
  void columnsChanged();

 private:
  void takeListing();
  JournalCardView card(const bridge::ProcedureRecord& record) const;

  QPointer<JournalController> controller_;
  QMetaObject::Connection listening_;
  int listingSerial_ = -1;
  bridge::List<bridge::ProcedureRecord> rows_;
  QStringList columnKeys_;
  std::vector<procedure_log::JournalTableColumn> columns_;
};

}  // namespace tavrel::client::journal
