#include "modules/procedure_log/errors/backup_error.h"

#include <utility>

namespace tavrel::core::procedure_log {

std::string BackupError::message() const {
  switch (kind_) {
    case Kind::kInvalidFile:
      return "invalid backup file: " + text_;
    case Kind::kUnsupportedVersion:
      return "unsupported backup version";
    case Kind::kWrongPassword:
      return "wrong backup password";
    case Kind::kPasswordTooShort:
      return "the backup password is too short";
    case Kind::kInvalidInput:
      return "invalid input";
    case Kind::kInternal:
      return text_;
  }
  return "invalid input";
}

CoreError core_error_from_backup(BackupError&& error) {
  BackupError consumed = std::move(error);
  switch (consumed.kind()) {
    case BackupError::Kind::kInvalidFile:
      return core_error(CoreErrorCode::invalidBackupFile, consumed.text());
    case BackupError::Kind::kUnsupportedVersion:
      return core_error(CoreErrorCode::unsupportedBackupVersion);
    case BackupError::Kind::kWrongPassword:
      return core_error(CoreErrorCode::wrongBackupPassword);
    case BackupError::Kind::kPasswordTooShort:
      return core_error(CoreErrorCode::backupPasswordTooShort);
    case BackupError::Kind::kInvalidInput:
      return core_error(CoreErrorCode::invalidInput);
    case BackupError::Kind::kInternal:
      return core_error(CoreErrorCode::internal, consumed.text());
  }
  return core_error(CoreErrorCode::internal, consumed.text());
}

}  // namespace tavrel::core::procedure_log
