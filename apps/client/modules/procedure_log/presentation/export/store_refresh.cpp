/*
 * Joins several refreshes into one future by counting down those still running.
 */
#include "client/modules/procedure_log/presentation/export/store_refresh.h"

#include <QList>
#include <QPromise>
#include <memory>

namespace tavrel::client::data_page {

QFuture<void> refreshAll(const StoreRefreshes& refreshes) {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  // Counted in full before the first refresh starts, so one that completes immediately cannot
  // finish the promise while others have yet to start. The count is not atomic and relies on the
  // single thread.
  auto left = std::make_shared<size_t>(refreshes.size());
  // With nothing to start, no continuation would ever finish the promise.
  if (*left == 0) {
    promise->finish();
    return promise->future();
  }
  for (const StoreRefresh& refresh : refreshes) {
    refresh().then(QtFuture::Launch::Sync, [promise, left] {
      if (--*left == 0) promise->finish();
    });
  }
  return promise->future();
}

}  // namespace tavrel::client::data_page
