#pragma once

#include <QFuture>
#include <memory>
#include <optional>

#include "bridge/call_error.h"
#include "client_records.h"
#include "local_changes.h"
#include "repository_types.h"

// The to-do: its listing, counts, one procedure's row and the payment
// delay, whose change announces.
// The core implementation forwards each operation to the core call of
// the same meaning and returns its result, failures included, unchanged.
//
// Thread rules: the application's thread only.
namespace tavrel::client::repositories {

class AttentionRepository {
 public:
  virtual ~AttentionRepository() = default;
  virtual QFuture<Result<AttentionListing>> list(AttentionFilter filter) = 0;
  virtual QFuture<Result<AttentionCounts>> counts() = 0;
  virtual QFuture<Result<std::optional<AttentionRow>>> forProcedure(const QString& procedureId) = 0;
  virtual QFuture<Result<PaymentDelayState>> paymentDelay() = 0;
  virtual QFuture<Result<PaymentDelayState>> savePaymentDelay(quint16 days) = 0;
};

class CoreAttentionRepository : public AttentionRepository {
 public:
  explicit CoreAttentionRepository(std::shared_ptr<LocalChanges> changes)
      : changes_(std::move(changes)) {}

  QFuture<Result<AttentionListing>> list(AttentionFilter filter) override;
  QFuture<Result<AttentionCounts>> counts() override;
  QFuture<Result<std::optional<AttentionRow>>> forProcedure(const QString& procedureId) override;
  QFuture<Result<PaymentDelayState>> paymentDelay() override;
  QFuture<Result<PaymentDelayState>> savePaymentDelay(quint16 days) override;

 private:
  const std::shared_ptr<LocalChanges> changes_;
};

}  // namespace tavrel::client::repositories
