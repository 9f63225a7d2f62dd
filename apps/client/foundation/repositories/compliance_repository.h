#pragma once

#include <QFuture>
#include <memory>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "repository_types.h"

// Obligations, tracking and the OPTAM engagement; nothing here announces.
// The core implementation forwards each operation to the core call of
// the same meaning and returns its result, failures included, unchanged;
// its plain forwarding is generated from the bridge description and
// client_repositories.toml beside it.
//
// Thread rules: the application's thread only.
namespace tavrel::client::repositories {

class ComplianceRepository {
 public:
  virtual ~ComplianceRepository() = default;
  virtual QFuture<Result<ObligationsState>> obligations() = 0;
  virtual QFuture<Result<TrackingReport>> tracking() = 0;
  virtual QFuture<Result<EngagementState>> engagement() = 0;
  virtual QFuture<Result<EngagementState>> updateEngagement(const List<EngagementStep>& steps) = 0;
};

}  // namespace tavrel::client::repositories

#include "client/foundation/repositories/compliance_repository_forwarding.h"

namespace tavrel::client::repositories {

// Every operation goes to its core call unchanged.
class CoreComplianceRepository : public ComplianceRepositoryForwarding {};

}  // namespace tavrel::client::repositories
