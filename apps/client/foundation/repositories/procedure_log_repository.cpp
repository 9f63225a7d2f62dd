/*
 * Sends the log's three mutations to the core and wraps each pending call with the shared
 * LocalChanges. Each success queues its own signal, so two saves in flight give two.
 */
#include "client/foundation/repositories/procedure_log_repository.h"

#include "client/foundation/bridge/client_calls.h"

namespace tavrel::client::repositories {

QFuture<Result<ProcedureRecord>> CoreProcedureLogRepository::save(const QString& id,
                                                                  const ProcedureInput& input) {
  return changes_->after(bridge::saveProcedure(id, input));
}

QFuture<Result<void>> CoreProcedureLogRepository::remove(const QString& id) {
  // A Result without a value still tests as success or failure, which is all the announcement
  // needs.
  return changes_->after(bridge::deleteProcedure(id));
}

QFuture<Result<ProcedureRecord>> CoreProcedureLogRepository::restore(const QString& id) {
  return changes_->after(bridge::restoreProcedure(id));
}

}  // namespace tavrel::client::repositories
