#pragma once

#include <QFuture>
#include <functional>
#include <memory>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/repositories/local_changes.h"
#include "client/foundation/repositories/remote_changes.h"
#include "repository_types.h"

// The billing profile, the redevance schedule, quotes and simulations; a
// profile update announces, a redevance update does not.
// The core implementation forwards each operation to the core call of
// the same meaning and returns its result, failures included, unchanged;
// its plain forwarding is generated from the bridge description and
// client_repositories.toml beside it.
//
// Thread rules: the application's thread only.
namespace tavrel::client::repositories {

class BillingRepository {
 public:
  virtual ~BillingRepository() = default;
  // Remote changes of these documents, until `context` goes.
  virtual QMetaObject::Connection remoteChanges(QObject* context,
                                                std::function<void()> onChange) const = 0;
  virtual QFuture<Result<BillingProfileState>> profile() = 0;
  virtual QFuture<Result<RedevanceState>> redevance() = 0;
  virtual QFuture<Result<ProcedureQuote>> quote(const ProcedureInput& input) = 0;
  virtual QFuture<Result<SimulationQuote>> simulate(const SimulationInput& input) = 0;
  virtual QFuture<Result<BillingProfileState>> updateProfile(const BillingProfile& profile) = 0;
  virtual QFuture<Result<RedevanceState>> updateRedevance(const RedevanceSchedule& schedule) = 0;
};

}  // namespace tavrel::client::repositories

#include "client/foundation/repositories/billing_repository_forwarding.h"

namespace tavrel::client::repositories {

class CoreBillingRepository : public BillingRepositoryForwarding {
 public:
  CoreBillingRepository(std::shared_ptr<sync::SyncMonitor> monitor,
                        std::shared_ptr<LocalChanges> changes)
      : remote_(std::move(monitor), prefixes::kBillingProfile), changes_(std::move(changes)) {}

  QMetaObject::Connection remoteChanges(QObject* context,
                                        std::function<void()> onChange) const override {
    return remote_.remoteChanges(context, std::move(onChange));
  }
  // Announces.
  QFuture<Result<BillingProfileState>> updateProfile(const BillingProfile& profile) override;

 private:
  const RemoteChanges remote_;
  const std::shared_ptr<LocalChanges> changes_;
};

}  // namespace tavrel::client::repositories
