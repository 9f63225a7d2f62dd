#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <vector>

#include "client/foundation/bridge/client_records.h"

// The collection list as flat items, in the order the desk shows them:
// for a searched amount, the notice when no procedure awaits it exactly or
// nearly, or the heading of the matches, then the rows, with a heading
// before the first row that does not match; without an amount, the rows
// alone. Each row carries the texts of its tile; the page reads an item
// as a `collectionItem`, its kind as "notice", "heading" or "row".
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::collection {

enum class CollectionItemKind : int { notice, heading, row };

struct CollectionItem {
  Q_GADGET
  QML_VALUE_TYPE(collectionItem)
  Q_PROPERTY(QString kind READ kindName CONSTANT FINAL)
  Q_PROPERTY(QString text MEMBER text CONSTANT FINAL)
  Q_PROPERTY(QString id MEMBER procedureId CONSTANT FINAL)
  Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT FINAL)
  Q_PROPERTY(QString badge MEMBER badge CONSTANT FINAL)
  Q_PROPERTY(QString badgeTone MEMBER badgeTone CONSTANT FINAL)
  Q_PROPERTY(QString amount MEMBER amount CONSTANT FINAL)
  Q_PROPERTY(bool amountKnown MEMBER amountKnown CONSTANT FINAL)
  Q_PROPERTY(int status READ statusIndex CONSTANT FINAL)

 public:
  QString kindName() const;
  int statusIndex() const { return static_cast<int>(status); }

  CollectionItemKind kind = CollectionItemKind::row;
  QString text;  // the notice or heading; the patient's name for a row
  int row = -1;  // the row's index in the listing
  QString procedureId;
  QString subtitle;   // date · pathologies · surgeries
  QString badge;      // what the row matches, empty for none
  QString badgeTone;  // "success" (exact) or "info" (near)
  QString amount;     // "Reste …", or "Montant dû inconnu" when not priced
  bool amountKnown = true;
  bridge::PaymentStatus status = bridge::PaymentStatus::unpaid;
};

std::vector<CollectionItem> collectionItems(const bridge::CollectionListing& listing);

// The badge of a row: an exact match's kind or "Solde", else a near
// match's suggestion; empty for none.
QString matchBadge(const bridge::CollectionRow& row, QString* tone = nullptr);

}  // namespace tavrel::client::collection
