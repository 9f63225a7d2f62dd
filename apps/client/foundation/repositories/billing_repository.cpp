#include "billing_repository.h"

#include "client_calls.h"

namespace tavrel::client::repositories {

QFuture<Result<BillingProfileState>> CoreBillingRepository::profile() {
  return bridge::billingProfile();
}

QFuture<Result<RedevanceState>> CoreBillingRepository::redevance() {
  return bridge::billingRedevance();
}

QFuture<Result<ProcedureQuote>> CoreBillingRepository::quote(const ProcedureInput& input) {
  return bridge::quoteProcedure(input);
}

QFuture<Result<SimulationQuote>> CoreBillingRepository::simulate(const SimulationInput& input) {
  return bridge::simulateBilling(input);
}

QFuture<Result<BillingProfileState>> CoreBillingRepository::updateProfile(
    const BillingProfile& profile) {
  return changes_->after(bridge::updateBillingProfile(profile));
}

QFuture<Result<RedevanceState>> CoreBillingRepository::updateRedevance(
    const RedevanceSchedule& schedule) {
  return bridge::updateBillingRedevance(schedule);
}

}  // namespace tavrel::client::repositories
