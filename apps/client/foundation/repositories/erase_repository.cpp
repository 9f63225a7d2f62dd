/*
 * Issues the erase call with its scope, PIN and device secret, then lets LocalChanges watch the
 * result; a refused erase emits no signal.
 */
#include "client/foundation/repositories/erase_repository.h"

#include "client/foundation/bridge/client_calls.h"

namespace tavrel::client::repositories {

QFuture<Result<EraseReport>> CoreEraseRepository::erase(const EraseScope& scope, const QString& pin,
                                                        const ByteList& deviceSecret) {
  return changes_->after(bridge::eraseData(scope, pin, deviceSecret));
}

}  // namespace tavrel::client::repositories
