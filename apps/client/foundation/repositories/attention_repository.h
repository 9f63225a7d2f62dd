#pragma once

#include <QFuture>
#include <memory>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/repositories/local_changes.h"
#include "repository_types.h"

// The to-do: its listing, counts, one procedure's row and the payment
// delay, whose change announces.
// The core implementation forwards each operation to the core call of
// the same meaning and returns its result, failures included, unchanged;
// its plain forwarding is generated from the bridge description and
// client_repositories.toml beside it.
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

}  // namespace tavrel::client::repositories

#include "client/foundation/repositories/attention_repository_forwarding.h"

namespace tavrel::client::repositories {

class CoreAttentionRepository : public AttentionRepositoryForwarding {
 public:
  explicit CoreAttentionRepository(std::shared_ptr<LocalChanges> changes)
      : changes_(std::move(changes)) {}

  // Announces.
  QFuture<Result<PaymentDelayState>> savePaymentDelay(quint16 days) override;

 private:
  const std::shared_ptr<LocalChanges> changes_;
};

}  // namespace tavrel::client::repositories
