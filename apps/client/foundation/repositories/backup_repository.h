#pragma once

#include <QFuture>
#include <memory>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/repositories/local_changes.h"
#include "repository_types.h"

// Backups: their kind, limits, creation and import, which announces.
// The core implementation forwards each operation to the core call of
// the same meaning and returns its result, failures included, unchanged;
// its plain forwarding is generated from the bridge description and
// client_repositories.toml beside it.
//
// Thread rules: the application's thread only.
namespace tavrel::client::repositories {

class BackupRepository {
 public:
  virtual ~BackupRepository() = default;
  virtual QFuture<Result<BackupFileKind>> fileKind(const ByteList& bytes) = 0;
  virtual Result<quint32> maxBytes() = 0;
  virtual Result<quint32> minPasswordChars() = 0;
  virtual QFuture<Result<ByteList>> createWorkbook() = 0;
  virtual QFuture<Result<ByteList>> createEncrypted(const QString& password) = 0;
  virtual QFuture<Result<BackupImportReport>> importBackup(
      const ByteList& bytes, const std::optional<QString>& password) = 0;
};

}  // namespace tavrel::client::repositories

#include "client/foundation/repositories/backup_repository_forwarding.h"

namespace tavrel::client::repositories {

class CoreBackupRepository : public BackupRepositoryForwarding {
 public:
  explicit CoreBackupRepository(std::shared_ptr<LocalChanges> changes)
      : changes_(std::move(changes)) {}

  // Announces.
  QFuture<Result<BackupImportReport>> importBackup(const ByteList& bytes,
                                                   const std::optional<QString>& password) override;

 private:
  const std::shared_ptr<LocalChanges> changes_;
};

}  // namespace tavrel::client::repositories
