#pragma once

#include <QtQml/qqmlregistration.h>

#include <QList>
#include <QObject>
#include <optional>

#include "client/foundation/bridge/client_records.h"

// The journal's four quick filters: the one the query holds, the number
// of procedures each matched in the last listing, and the route values
// ("?filter=pending-billing") that choose one.
//
// Thread rules: the application's thread only.
namespace tavrel::client::journal {

class JournalListing;
class JournalQuery;

class JournalQuickFilterState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the journal")

  Q_PROPERTY(Filter current READ current NOTIFY currentChanged FINAL)
  // By Filter; each -1 before the first listing.
  Q_PROPERTY(QList<int> counts READ counts NOTIFY countsChanged FINAL)

 public:
  // The core's quick filters, in its order.
  enum Filter { All, MissingFollowUp, PendingBilling, PendingPayment };
  Q_ENUM(Filter)

  // `query` and `listing` outlive the state.
  JournalQuickFilterState(JournalQuery& query, const JournalListing& listing,
                          QObject* parent = nullptr);

  Filter current() const;
  QList<int> counts() const;

  Q_INVOKABLE void choose(Filter filter);
  // "missing-follow-up", "pending-billing" or "pending-payment" choose
  // their filter; anything else changes nothing.
  void applyRouteFilter(const std::optional<QString>& value);
  // The route's value once its view shows; a view rebuilt with the same
  // value (the shell changing its form) keeps the quick filter the user
  // chose since.
  Q_INVOKABLE void applyRoute(const QString& value);

 signals:
  void currentChanged();
  void countsChanged();

 private:
  JournalQuery& query_;
  const JournalListing& listing_;
  std::optional<QString> appliedRoute_;
};

}  // namespace tavrel::client::journal
