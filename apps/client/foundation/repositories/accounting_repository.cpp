/*
 * Forwards the report and export calls to the bridge; exportFile takes the labels first while the
 * bridge call takes the request first, so the arguments swap.
 */
#include "accounting_repository.h"

#include "client_calls.h"

namespace tavrel::client::repositories {

QFuture<Result<AccountingReport>> CoreAccountingRepository::report(
    const AccountingRequest& request) {
  return bridge::accountingReport(request);
}

QFuture<Result<ByteList>> CoreAccountingRepository::exportFile(
    const AccountingExportLabels& labels, const AccountingExportRequest& request) {
  return bridge::exportAccounting(request, labels);
}

}  // namespace tavrel::client::repositories
