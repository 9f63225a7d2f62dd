#pragma once

#include <QFuture>
#include <memory>
#include <optional>

#include "bridge/call_error.h"
#include "client_records.h"
#include "repository_types.h"

// Obligations, tracking and the OPTAM engagement; nothing here announces.
// The core implementation forwards each operation to the core call of
// the same meaning and returns its result, failures included, unchanged.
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

class CoreComplianceRepository : public ComplianceRepository {
 public:
  QFuture<Result<ObligationsState>> obligations() override;
  QFuture<Result<TrackingReport>> tracking() override;
  QFuture<Result<EngagementState>> engagement() override;
  QFuture<Result<EngagementState>> updateEngagement(const List<EngagementStep>& steps) override;
};

}  // namespace tavrel::client::repositories
