/*
 * Forwards the export preview and the export itself to the bridge, returning the bytes as a
 * future.
 */
#include "export_repository.h"

#include "client_calls.h"

namespace tavrel::client::repositories {

QFuture<Result<ExportPreview>> CoreExportRepository::preview(const DateRange& range) {
  return bridge::exportPreview(range);
}

QFuture<Result<ByteList>> CoreExportRepository::exportFile(const ExportLabels& labels,
                                                           const ExportRequest& request) {
  // The bridge takes the request first, the reverse of this method's order.
  return bridge::exportProcedures(request, labels);
}

}  // namespace tavrel::client::repositories
