/*
 * Records and removes payments through the core, routing each pending call through the
 * LocalChanges given at construction. Its signal is queued, so listeners run after the completion
 * step that triggered it.
 */
#include "client/foundation/repositories/collection_repository.h"

#include "client/foundation/bridge/client_calls.h"

namespace tavrel::client::repositories {

QFuture<Result<PaymentSummary>> CoreCollectionRepository::record(const QString& procedureId,
                                                                 const PaymentInput& payment) {
  return changes_->after(bridge::recordPayment(procedureId, payment));
}

QFuture<Result<PaymentSummary>> CoreCollectionRepository::remove(const QString& procedureId,
                                                                 const QString& paymentId) {
  // Procedure id first, then payment id; both are QStrings, so a swap would compile.
  return changes_->after(bridge::removePayment(procedureId, paymentId));
}

}  // namespace tavrel::client::repositories
