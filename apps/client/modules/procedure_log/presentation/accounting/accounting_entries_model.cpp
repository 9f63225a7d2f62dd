/*
 * Serves the ledger's lines to the list view from a report and a vector of small markers.
 * setReport() lays out the markers; data() turns a row number into a marker, the marker into a
 * group or a procedure, and formats only the role asked for. Two facts about the report shape the
 * texts: whether a billing profile is set, and whether its highest redevance rate is above zero.
 */
#include "client/modules/procedure_log/presentation/accounting/accounting_entries_model.h"

#include "client/foundation/formatting/app_formats.h"
#include "client/foundation/procedure_log/patient_name.h"
#include "client/modules/procedure_log/presentation/accounting/accounting_view_model.h"
#include "client/modules/procedure_log/presentation/accounting/ledger_columns.h"
#include "client/modules/procedure_log/presentation/accounting/ledger_rows.h"

namespace tavrel::client::accounting {
namespace {

QVariant pair(const char16_t* label, const QString& value, bool muted) {
  return QVariant::fromValue(LedgerPair{QString::fromUtf16(label), value, muted});
}

}  // namespace

// Rebuilds the markers between the reset calls, so views never see new markers with an old report.
// Two groups of 2 and 1 procedures give five lines: {0,-1}, {0,0}, {0,1}, {1,-1}, {1,0}.
void AccountingEntriesModel::setReport(const std::optional<bridge::AccountingReport>& report) {
  beginResetModel();
  report_ = report;
  markers_.clear();
  if (report_) {
    const auto& groups = *report_->groups();
    // One line for each group plus its rows, counted first so that the vector is allocated once.
    std::size_t size = groups.size();
    for (const auto& group : groups) size += group.rows()->size();
    markers_.reserve(size);
    for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
      markers_.push_back({g, -1});
      const int rows = static_cast<int>(groups[static_cast<std::size_t>(g)].rows()->size());
      for (int r = 0; r < rows; ++r) markers_.push_back({g, r});
    }
  }
  endResetModel();
  // Emitted even when the count is the same, because the columns and the minimum width share this
  // signal and may change with the redevance rate.
  emit countChanged();
}

// Chosen by the same redevance() test that data() passes to amountCells(), so that the headings
// and the cells of a line agree.
QVariantList AccountingEntriesModel::columns() const {
  return LedgerColumns::detail(redevance()).toVariant();
}

QVariantList AccountingEntriesModel::groupColumns() const {
  return LedgerColumns::detailGroup(redevance()).toVariant();
}

int AccountingEntriesModel::minWidth() const {
  return LedgerColumns::detail(redevance()).minWidth();
}

int AccountingEntriesModel::rowCount(const QModelIndex& parent) const {
  // A flat list: items have no children, so a valid parent has zero rows.
  return parent.isValid() ? 0 : count();
}

QVariant AccountingEntriesModel::data(const QModelIndex& index, int role) const {
  if (!report_ || !index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const formatting::AppFormats formats;
  const Marker marker = markers_[static_cast<std::size_t>(index.row())];
  const bridge::AccountingGroup& group =
      report_->groups()->at(static_cast<std::size_t>(marker.group));
  const bool profile = report_->profileSet();
  // A group's own line answers the kind, label, detail and amounts roles; the card's roles give an
  // empty value there.
  if (marker.row < 0) {
    const bridge::AccountingTotals& t = group.totals();
    switch (role) {
      case KindRole:
        return QStringLiteral("group");
      case LabelRole:
        return formats.accountingPeriod(group.start(), group.end(), report_->grouping());
      case DetailRole:
        return countText(t.procedures());
      case AmountsRole:
        return amountCells(t.overFee(), t.ccamAmount(), t.total(),
                           formats.rateSpan(group.minRedevanceRate(), group.maxRedevanceRate()),
                           t.redevance(), t.net(), t.outstanding(), profile, redevance(), true);
      default:
        return {};
    }
  }
  const bridge::AccountingRow& row = group.rows()->at(static_cast<std::size_t>(marker.row));
  // Amounts that depend on the billing profile show the no-value mark while it is not set, rather
  // than a figure worked out without it.
  const auto derived = [profile](const QString& text) {
    return profile ? text : QString::fromUtf16(kNoValue);
  };
  switch (role) {
    case KindRole:
      return QStringLiteral("row");
    case LabelRole:
      return procedure_log::patientName(row.lastName(), row.firstName());
    case DetailRole:
      return formats.date(row.surgeryDate());
    case AmountsRole:
      return amountCells(row.overFee(), row.ccamAmount(), row.total(),
                         formats.basisPoints(row.redevanceRate()), row.redevance(), row.net(),
                         row.outstanding(), profile, redevance(), false);
    // The card has six pairs when redevance applies and four when it does not, as Redevance and
    // Net are then left out. The overFee amount may be absent, which is shown muted. The received
    // amount does not go through derived(), so it appears even without a profile.
    case PairsRole: {
      QVariantList pairs;
      pairs.append(
          pair(u"Dépassement",
               row.overFee() ? formats.exactMoney(*row.overFee()) : QString::fromUtf16(kNoValue),
               !row.overFee()));
      pairs.append(pair(u"CCAM", derived(formats.exactMoney(row.ccamAmount())), !profile));
      if (redevance()) {
        pairs.append(pair(u"Redevance", derived(redevanceText(row.redevance())), !profile));
        pairs.append(pair(u"Net", derived(formats.exactMoney(row.net())), !profile));
      }
      pairs.append(pair(u"Encaissé", formats.exactMoney(row.received()), false));
      pairs.append(pair(u"À encaisser", derived(formats.exactMoney(row.outstanding())), !profile));
      return pairs;
    }
    case TotalRole:
      return derived(formats.exactMoney(row.total()));
    case IncompleteRole:
      return row.billingPending();
    case UnpricedRole:
      // Without a profile the amounts are already hidden, so an unknown tariff is flagged only
      // when one is set.
      return row.tariffUnknown() && profile;
    default:
      return {};
  }
}

// Delegates bind to these names as text, so a renamed role must be changed in the QML too.
QHash<int, QByteArray> AccountingEntriesModel::roleNames() const {
  return {{KindRole, "kind"},
          {LabelRole, "label"},
          {DetailRole, "detail"},
          {AmountsRole, "amounts"},
          {PairsRole, "pairs"},
          {TotalRole, "total"},
          {IncompleteRole, "incomplete"},
          {UnpricedRole, "unpriced"}};
}

}  // namespace tavrel::client::accounting
