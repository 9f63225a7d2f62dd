#include "attention_repository.h"

#include "client_calls.h"

namespace tavrel::client::repositories {

QFuture<Result<AttentionListing>> CoreAttentionRepository::list(AttentionFilter filter) {
  return bridge::listAttention(filter);
}

QFuture<Result<AttentionCounts>> CoreAttentionRepository::counts() {
  return bridge::attentionCounts();
}

QFuture<Result<std::optional<AttentionRow>>> CoreAttentionRepository::forProcedure(
    const QString& procedureId) {
  return bridge::procedureAttention(procedureId);
}

QFuture<Result<PaymentDelayState>> CoreAttentionRepository::paymentDelay() {
  return bridge::attentionPaymentDelay();
}

QFuture<Result<PaymentDelayState>> CoreAttentionRepository::savePaymentDelay(quint16 days) {
  return changes_->after(bridge::updateAttentionPaymentDelay(days));
}

}  // namespace tavrel::client::repositories
