/*
 * Turns the controller's current listing into list model rows for the views. The listingChanged
 * signal leads to takeListing, which swaps rows_ inside a model reset when the serial differs from
 * the last one taken; setColumns leaves the rows alone and announces new cells. On request, data
 * builds an id, an overdue flag, a cell list or a card from the record, and keeps none of them.
 * Meanwhile idAt and rowOf translate between rows and procedure ids.
 */
#include "client/modules/procedure_log/presentation/journal/table/journal_rows_model.h"

#include "client/foundation/formatting/app_formats.h"
#include "client/foundation/procedure_log/patient_name.h"
#include "client/modules/procedure_log/presentation/journal/journal_controller.h"
#include "client/modules/procedure_log/presentation/journal/table/journal_cells.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::journal {

JournalRowsModel::JournalRowsModel(QObject* parent) : QAbstractListModel(parent) {}

void JournalRowsModel::setController(JournalController* controller) {
  if (controller_ == controller) return;
  // Drops the old controller's signal first, so that its later listings no longer reach this
  // model.
  QObject::disconnect(listening_);
  controller_ = controller;
  if (controller_) {
    listening_ = connect(&controller_->listing(), &JournalListing::listingChanged, this,
                         &JournalRowsModel::takeListing);
  }
  // Two controllers can both stand at serial 4; without this reset takeListing would take their
  // listings for the same one and keep the old rows.
  listingSerial_ = -1;
  takeListing();
  emit controllerChanged();
}

void JournalRowsModel::setColumns(const QStringList& keys) {
  if (keys == columnKeys_) return;
  columnKeys_ = keys;
  columns_.clear();
  for (const QString& key : keys) {
    // A key that names no column adds nothing to columns_ but stays in columnKeys_, so a row can
    // have fewer cells than there are keys.
    if (auto column = procedure_log::columnForStorageKey(key)) columns_.push_back(*column);
  }
  // With no rows, rowCount() - 1 is -1 and index(-1) is invalid, hence the guard.
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {CellsRole});
  emit columnsChanged();
}

void JournalRowsModel::takeListing() {
  const int serial = controller_ ? controller_->listing().listingSerial() : -1;
  // A signal that brings the serial already taken is ignored, which spares the views a reset.
  if (serial == listingSerial_) return;
  listingSerial_ = serial;
  beginResetModel();
  rows_ = controller_ && controller_->listing().listing() ? controller_->listing().listing()->rows()
                                                          : bridge::List<bridge::ProcedureRecord>();
  endResetModel();
}

int JournalRowsModel::rowCount(const QModelIndex& parent) const {
  // The list is flat, so an item has no children. Because data, idAt and rowOf bound their index
  // by this count, a null rows_ is not dereferenced there.
  if (parent.isValid() || !rows_) return 0;
  return static_cast<int>(rows_->size());
}

QVariant JournalRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto& record = (*rows_)[static_cast<size_t>(index.row())];
  switch (role) {
    case IdRole:
      return record.id();
    case OverdueRole:
      return record.followUp() == bridge::FollowUpStatus::overdue;
    case CellsRole: {
      QVariantList cells;
      cells.reserve(static_cast<qsizetype>(columns_.size()));
      for (auto column : columns_) cells << QVariant::fromValue(journalCell(column, record));
      return cells;
    }
    case CardRole:
      return QVariant::fromValue(card(record));
    default:
      return {};
  }
}

JournalCardView JournalRowsModel::card(const bridge::ProcedureRecord& record) const {
  static const formatting::AppFormats formats;
  const auto& input = record.input();
  const auto& labels = record.labels();
  QStringList pathologies;
  if (labels.pathologies()) {
    for (const auto& p : *labels.pathologies()) pathologies << p;
  }
  QStringList surgeries;
  if (labels.surgeryTypes()) {
    for (const auto& s : *labels.surgeryTypes()) surgeries << l10n::surgeryLabel(s);
  }
  QStringList summary;
  // Empty parts are skipped so that no stray separator shows: pathologies A and B with a surgery
  // labelled C read "A, B · C", and the surgery alone reads "C".
  if (!pathologies.isEmpty()) summary << pathologies.join(QStringLiteral(", "));
  if (!surgeries.isEmpty()) summary << surgeries.join(QStringLiteral(", "));
  return {
      .date = formats.date(input.surgeryDate()),
      .name = procedure_log::patientName(input.lastName(), input.firstName()),
      .summary = summary.join(QStringLiteral(" · ")),
      .overFee = input.overFee() ? formats.money(*input.overFee()) : QString(),
      .complianceFlag = complianceFlag(record),
      .paymentStatus = static_cast<int>(record.payment().status()),
      .paymentText = l10n::paymentStatus(record.payment().status()),
      .followUp = followUpBadge(record.followUp()),
      .adverse = adverseEventBadge(record, true),
  };
}

QHash<int, QByteArray> JournalRowsModel::roleNames() const {
  return {
      {IdRole, "procedureId"}, {CellsRole, "cells"}, {OverdueRole, "overdue"}, {CardRole, "card"}};
}

QString JournalRowsModel::idAt(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  return (*rows_)[static_cast<size_t>(row)].id();
}

// A linear scan that returns the first match; the row holds only until the next reset.
int JournalRowsModel::rowOf(const QString& id) const {
  for (int i = 0; i < rowCount(); ++i) {
    if ((*rows_)[static_cast<size_t>(i)].id() == id) return i;
  }
  return -1;
}

}  // namespace tavrel::client::journal
