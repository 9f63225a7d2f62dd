/*
 * Passes the future of the core's import through the shared LocalChanges, so that the imported
 * data is announced as a change.
 */
#include "client/foundation/repositories/backup_repository.h"

#include "client/foundation/bridge/client_calls.h"

namespace tavrel::client::repositories {

QFuture<Result<BackupImportReport>> CoreBackupRepository::importBackup(
    const ByteList& bytes, const std::optional<QString>& password) {
  return changes_->after(bridge::importBackup(bytes, password));
}

}  // namespace tavrel::client::repositories
