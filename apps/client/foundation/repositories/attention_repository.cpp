/*
 * Passes the future of the core's payment delay update through the shared LocalChanges, so that
 * the change is announced.
 */
#include "client/foundation/repositories/attention_repository.h"

#include "client/foundation/bridge/client_calls.h"

namespace tavrel::client::repositories {

QFuture<Result<PaymentDelayState>> CoreAttentionRepository::savePaymentDelay(quint16 days) {
  return changes_->after(bridge::updateAttentionPaymentDelay(days));
}

}  // namespace tavrel::client::repositories
