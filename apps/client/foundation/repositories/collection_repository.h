#pragma once

#include <QFuture>
#include <memory>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/repositories/local_changes.h"
#include "repository_types.h"

// The collection desk's listing and payments; both payment edits announce.
// The core implementation forwards each operation to the core call of
// the same meaning and returns its result, failures included, unchanged;
// its plain forwarding is generated from the bridge description and
// client_repositories.toml beside it.
//
// Thread rules: the application's thread only.
namespace tavrel::client::repositories {

class CollectionRepository {
 public:
  virtual ~CollectionRepository() = default;
  virtual QFuture<Result<CollectionListing>> list(const QString& search) = 0;
  virtual QFuture<Result<List<PricedAct>>> pricedActs(const QString& procedureId) = 0;
  virtual QFuture<Result<PaymentSummary>> record(const QString& procedureId,
                                                 const PaymentInput& payment) = 0;
  virtual QFuture<Result<PaymentSummary>> remove(const QString& procedureId,
                                                 const QString& paymentId) = 0;
};

}  // namespace tavrel::client::repositories

#include "client/foundation/repositories/collection_repository_forwarding.h"

namespace tavrel::client::repositories {

class CoreCollectionRepository : public CollectionRepositoryForwarding {
 public:
  explicit CoreCollectionRepository(std::shared_ptr<LocalChanges> changes)
      : changes_(std::move(changes)) {}

  // Both announce.
  QFuture<Result<PaymentSummary>> record(const QString& procedureId,
                                         const PaymentInput& payment) override;
  QFuture<Result<PaymentSummary>> remove(const QString& procedureId,
                                         const QString& paymentId) override;

 private:
  const std::shared_ptr<LocalChanges> changes_;
};

}  // namespace tavrel::client::repositories
