#pragma once

#include <QFuture>
#include <memory>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "repository_types.h"

// The export's preview and files.
// The core implementation forwards each operation to the core call of
// the same meaning and returns its result, failures included, unchanged;
// its plain forwarding is generated from the bridge description and
// client_repositories.toml beside it.
//
// Thread rules: the application's thread only.
namespace tavrel::client::repositories {

class ExportRepository {
 public:
  virtual ~ExportRepository() = default;
  virtual QFuture<Result<ExportPreview>> preview(const DateRange& range) = 0;
  virtual QFuture<Result<ByteList>> exportFile(const ExportLabels& labels,
                                               const ExportRequest& request) = 0;
};

}  // namespace tavrel::client::repositories

#include "client/foundation/repositories/export_repository_forwarding.h"

namespace tavrel::client::repositories {

// Every operation goes to its core call unchanged.
class CoreExportRepository : public ExportRepositoryForwarding {};

}  // namespace tavrel::client::repositories
