#pragma once

#include <QFuture>
#include <memory>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "repository_types.h"

// The accounting report and its export.
// The core implementation forwards each operation to the core call of
// the same meaning and returns its result, failures included, unchanged;
// its plain forwarding is generated from the bridge description and
// client_repositories.toml beside it.
//
// Thread rules: the application's thread only.
namespace tavrel::client::repositories {

class AccountingRepository {
 public:
  virtual ~AccountingRepository() = default;
  virtual QFuture<Result<AccountingReport>> report(const AccountingRequest& request) = 0;
  virtual QFuture<Result<ByteList>> exportFile(const AccountingExportLabels& labels,
                                               const AccountingExportRequest& request) = 0;
};

}  // namespace tavrel::client::repositories

#include "client/foundation/repositories/accounting_repository_forwarding.h"

namespace tavrel::client::repositories {

// Every operation goes to its core call unchanged.
class CoreAccountingRepository : public AccountingRepositoryForwarding {};

}  // namespace tavrel::client::repositories
