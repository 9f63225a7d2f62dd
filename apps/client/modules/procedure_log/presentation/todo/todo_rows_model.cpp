/*
 * Holds the to-do tiles for a list view and makes their texts when a role is read. `setRows` takes
 * the new rows together with the view they are for, and chooses between a model reset and a
 * refresh in place. `data` then builds the badges, the subtitle and the amount from the stored
 * row; the ignored view differs only in which points become badges and in their tone.
 */
#include "client/modules/procedure_log/presentation/todo/todo_rows_model.h"

#include "client/foundation/formatting/app_formats.h"
#include "client/foundation/procedure_log/patient_name.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"
#include "client/modules/procedure_log/presentation/todo/todo_labels.h"
#include "client/modules/procedure_log/presentation/todo/todo_rows.h"
#include "client/modules/procedure_log/presentation/todo/todo_texts.h"

namespace tavrel::client::todo {
namespace {

using bridge::AttentionItem;
using bridge::ComplianceSeverity;

// The tone of an open point's badge. Info gives "neutral" here, while the panel's notices show the
// same severity as "info".
QString toneOf(ComplianceSeverity severity) {
  switch (severity) {
    case ComplianceSeverity::danger:
      return QStringLiteral("danger");
    case ComplianceSeverity::warning:
      return QStringLiteral("warning");
    case ComplianceSeverity::info:
      break;
  }
  return QStringLiteral("neutral");
}

QVariantList badgesOf(const bridge::AttentionRow& row, bool ignoredView) {
  QVariantList badges;
  // Either list may be absent as well as empty; both lead to the "À jour" badge below, so a tile
  // has at least one badge.
  const auto& items = ignoredView ? row.dismissed() : row.items();
  if (items) {
    for (const AttentionItem& item : *items) {
      badges << QVariant::fromValue(
          TodoBadge{TodoLabels::todoItem(item),
                    ignoredView ? QStringLiteral("neutral") : toneOf(item.severity()), QString()});
    }
  }
  if (badges.isEmpty()) {
    badges << QVariant::fromValue(
        TodoBadge{texts::upToDate(), QStringLiteral("success"), QStringLiteral("check")});
  }
  return badges;
}

}  // namespace

QString tileSubtitle(const bridge::ProcedureRecord& procedure) {
  QStringList parts;
  // The date goes in unconditionally and comes first. With surgeries X and Y and no pathology, the
  // subtitle is the date, then " · X, Y".
  parts << formatting::AppFormats().date(procedure.input().surgeryDate());
  QStringList surgeries;
  if (const auto& types = procedure.labels().surgeryTypes())
    for (const auto& label : *types) surgeries << l10n::surgeryLabel(label);
  QStringList pathologies;
  if (const auto& labels = procedure.labels().pathologies())
    for (const auto& label : *labels) pathologies << label;
  for (const QString& part : {surgeries.join(u", "), pathologies.join(u", ")})
    if (!part.isEmpty()) parts << part;
  return parts.join(u" · ");
}

QString tileAmount(const bridge::AttentionRow& row) {
  const qint64 outstanding = row.procedure().payment().outstanding();
  // An outstanding amount alone is not enough: the tile shows it when an open point of the payment
  // kind exists too. A payment point that was dismissed does not count, as only `items` is
  // searched.
  if (outstanding <= 0 || !row.items()) return {};
  for (const AttentionItem& item : *row.items())
    if (item.kind() == bridge::AttentionKind::payment)
      return formatting::AppFormats().money(outstanding);
  return {};
}

bool TodoRowsModel::setRows(std::vector<bridge::AttentionRow> rows, bool ignoredView) {
  // Compares ids by position and not contents. From A, B to A, B with a new badge on A is the same
  // list; to B, A, or to A alone, is a reset. A switch to or from the ignored view resets too,
  // even with equal ids.
  bool same = rows.size() == rows_.size() && ignoredView == ignoredView_;
  for (std::size_t i = 0; same && i < rows.size(); ++i)
    same = rows[i].procedure().id() == rows_[i].procedure().id();
  if (!same) {
    beginResetModel();
    rows_ = std::move(rows);
    ignoredView_ = ignoredView;
    endResetModel();
    return true;
  }
  bool changed = false;
  // The contents must be compared before the move below replaces the old rows. One difference is
  // enough, as the signal covers the whole list, and without one the view is not disturbed.
  for (std::size_t i = 0; !changed && i < rows.size(); ++i) changed = !(rows[i] == rows_[i]);
  rows_ = std::move(rows);
  if (changed && !rows_.empty())
    emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1));
  return false;
}

int TodoRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TodoRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const bridge::AttentionRow& row = rows_[static_cast<std::size_t>(index.row())];
  const bridge::ProcedureInput& input = row.procedure().input();
  switch (role) {
    case procedureIdRole:
      return row.procedure().id();
    case titleRole:
      return procedure_log::patientName(input.lastName(), input.firstName());
    case subtitleRole:
      return tileSubtitle(row.procedure());
    case badgesRole:
      return badgesOf(row, ignoredView_);
    case amountRole:
      return tileAmount(row);
    default:
      return {};
  }
}

QHash<int, QByteArray> TodoRowsModel::roleNames() const {
  return {{procedureIdRole, "procedureId"},
          {titleRole, "title"},
          {subtitleRole, "subtitle"},
          {badgesRole, "badges"},
          {amountRole, "amount"}};
}

}  // namespace tavrel::client::todo
