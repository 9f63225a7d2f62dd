/*
 * Turns one listing from the core into the flat items the desk draws, with the texts of each tile
 * already formatted. collectionItems scans the rows twice: the first pass counts the matches,
 * which decides the opening notice or heading, and the second builds one item per row from
 * subtitleOf and matchBadge. Nothing is kept between calls, so a new listing means building the
 * whole list again. The split between matches and the others relies on the core listing matching
 * rows first; nothing here sorts them.
 */
#include "client/modules/procedure_log/presentation/collection/collection_items.h"

#include <QStringList>

#include "client/foundation/formatting/app_formats.h"
#include "client/foundation/procedure_log/patient_name.h"
#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::collection {
namespace {

constexpr auto kOthers = u"Autres interventions en attente";
constexpr auto kDueUnknown = u"Montant dû inconnu";
constexpr auto kBalance = u"Solde";
constexpr auto kJoin = u" · ";

CollectionItem textItem(CollectionItemKind kind, QString text) {
  CollectionItem item;
  item.kind = kind;
  item.text = std::move(text);
  return item;
}

bool matches(const bridge::CollectionRow& row) { return row.match() || row.suggestion(); }

QString subtitleOf(const bridge::CollectionRow& row) {
  QStringList parts{formatting::AppFormats().date(row.surgeryDate())};
  QStringList labels;
  for (const QString& label : *row.labels()) labels << label;
  QStringList surgeries;
  for (const bridge::SurgeryLabel& surgery : *row.surgeries()) {
    surgeries << l10n::surgeryLabel(surgery);
  }
  parts << labels.join(QStringLiteral(", ")) << surgeries.join(QStringLiteral(", "));
  // Joining an empty list gives an empty string, which would leave a dangling separator. A row
  // with the label "Ménisque" and no surgery thus reads as its date, " · " and "Ménisque".
  parts.removeAll(QString());
  return parts.join(QString::fromUtf16(kJoin));
}

}  // namespace

QString matchBadge(const bridge::CollectionRow& row, QString* tone) {
  const formatting::AppFormats formats;
  if (const auto& exact = row.match()) {
    QString label;
    // The kind wins over the balance: "Solde" appears only for an exact match without a kind whose
    // amount equals the row's balance.
    if (exact->kind()) {
      label = l10n::paymentKind(*exact->kind());
    } else if (row.payment().balance() == exact->amount()) {
      label = QString::fromUtf16(kBalance);
    }
    // An exact match that found no label falls through, so a near match can still give the badge.
    if (!label.isEmpty()) {
      if (tone) *tone = QStringLiteral("success");
      return label;
    }
  }
  if (const auto& near = row.suggestion()) {
    if (tone) *tone = QStringLiteral("info");
    return l10n::paymentSuggestion(*near, formats);
  }
  // The tone is left unwritten here, so an item without a badge keeps its empty badgeTone.
  return QString();
}

QString CollectionItem::kindName() const {
  switch (kind) {
    case CollectionItemKind::notice:
      return QStringLiteral("notice");
    case CollectionItemKind::heading:
      return QStringLiteral("heading");
    case CollectionItemKind::row:
      break;
  }
  return QStringLiteral("row");
}

std::vector<CollectionItem> collectionItems(const bridge::CollectionListing& listing) {
  const formatting::AppFormats formats;
  const auto& rows = *listing.rows();
  std::vector<CollectionItem> items;
  // Beyond the rows there are at most two items: one opening notice or heading, and the heading of
  // the others.
  items.reserve(rows.size() + 2);
  int matched = 0;
  bool exact = false;
  bool near = false;
  for (const auto& row : rows) {
    // A row that is both an exact and a near match counts once, since this count is also the index
    // of the first row of the others.
    if (matches(row)) ++matched;
    exact = exact || row.match().has_value();
    near = near || row.suggestion().has_value();
  }
  const auto& amount = listing.searchedAmount();
  if (amount) {
    const QString money = formats.money(*amount);
    if (matched == 0) {
      items.push_back(
          textItem(CollectionItemKind::notice, l10n::collectionNoMatchForAmount(money)));
    } else if (exact) {
      // One exact match is enough for this heading, even when other rows are only near.
      items.push_back(textItem(CollectionItemKind::heading, l10n::collectionMatchesAmount(money)));
    } else if (near) {
      items.push_back(textItem(CollectionItemKind::heading, l10n::collectionCloseToAmount(money)));
    }
  }
  const int count = static_cast<int>(rows.size());
  for (int i = 0; i < count; ++i) {
    // With two rows and one match, the heading goes in before row 1. When nothing matches or every
    // row does, there is no second group to name.
    if (amount && matched > 0 && matched < count && i == matched) {
      items.push_back(textItem(CollectionItemKind::heading, QString::fromUtf16(kOthers)));
    }
    const bridge::CollectionRow& row = rows[static_cast<std::size_t>(i)];
    CollectionItem item;
    item.kind = CollectionItemKind::row;
    item.text = procedure_log::patientName(row.lastName(), row.firstName());
    // This is the index in the listing, not in the items: after an opening heading, row 0 is item
    // 1.
    item.row = i;
    item.procedureId = row.procedureId();
    item.subtitle = subtitleOf(row);
    item.badge = matchBadge(row, &item.badgeTone);
    item.amountKnown = row.payment().total().has_value();
    item.amount = item.amountKnown
                      ? l10n::collectionRowRemaining(formats.money(row.payment().outstanding()))
                      : QString::fromUtf16(kDueUnknown);
    item.status = row.payment().status();
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace tavrel::client::collection
