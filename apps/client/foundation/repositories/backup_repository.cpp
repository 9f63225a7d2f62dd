#include "backup_repository.h"

#include "client_calls.h"

namespace tavrel::client::repositories {

QFuture<Result<BackupFileKind>> CoreBackupRepository::fileKind(const ByteList& bytes) {
  return bridge::backupFileKind(bytes);
}

Result<quint32> CoreBackupRepository::maxBytes() { return bridge::maxBackupBytes(); }

Result<quint32> CoreBackupRepository::minPasswordChars() {
  return bridge::minBackupPasswordChars();
}

QFuture<Result<ByteList>> CoreBackupRepository::createWorkbook() {
  return bridge::createBackupWorkbook();
}

QFuture<Result<ByteList>> CoreBackupRepository::createEncrypted(const QString& password) {
  return bridge::createEncryptedBackup(password);
}

QFuture<Result<BackupImportReport>> CoreBackupRepository::importBackup(
    const ByteList& bytes, const std::optional<QString>& password) {
  return changes_->after(bridge::importBackup(bytes, password));
}

}  // namespace tavrel::client::repositories
