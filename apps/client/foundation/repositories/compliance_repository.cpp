/*
 * Passes compliance reads and the engagement update to the bridge and returns its futures, without
 * holding any state between calls.
 */
#include "compliance_repository.h"

#include "client_calls.h"

namespace tavrel::client::repositories {

QFuture<Result<ObligationsState>> CoreComplianceRepository::obligations() {
  return bridge::complianceObligations();
}

QFuture<Result<TrackingReport>> CoreComplianceRepository::tracking() {
  return bridge::complianceTracking();
}

QFuture<Result<EngagementState>> CoreComplianceRepository::engagement() {
  return bridge::optamEngagement();
}

QFuture<Result<EngagementState>> CoreComplianceRepository::updateEngagement(
    const List<EngagementStep>& steps) {
  // The given list goes over whole in one call; nothing is merged with earlier steps here.
  return bridge::updateOptamEngagement(steps);
}

}  // namespace tavrel::client::repositories
