/*
 * Starts the core's profile update and hands the pending call to the shared LocalChanges, which
 * signals only on success.
 */
#include "client/foundation/repositories/billing_repository.h"

#include "client/foundation/bridge/client_calls.h"

namespace tavrel::client::repositories {

QFuture<Result<BillingProfileState>> CoreBillingRepository::updateProfile(
    const BillingProfile& profile) {
  return changes_->after(bridge::updateBillingProfile(profile));
}

}  // namespace tavrel::client::repositories
