#include "api/backup.h"

#include <memory>
#include <utility>

#include "interop/core_state.h"
#include "interop/session.h"
#include "modules/procedure_log/application/backup/backup_file_kind.h"
#include "modules/procedure_log/application/backup/backup_import.h"
#include "modules/procedure_log/application/backup/backup_service.h"
#include "modules/procedure_log/application/backup/backup_workbook_writing.h"
#include "modules/procedure_log/application/backup/encrypted_backup_creation.h"
#include "modules/procedure_log/application/backup/wiped_buffer.h"

namespace tavrel::core::backup {

namespace {

Expected<Bytes, CoreError> converted(Expected<Bytes, procedure_log::ProcedureLogError> result) {
  if (!result) return make_unexpected(core_error_from_procedure_log(std::move(result).error()));
  return std::move(result).value();
}

}  // namespace

Expected<procedure_log::BackupFileKind, CoreError> backup_file_kind(ByteView bytes) {
  if (auto kind = procedure_log::backup_file_kind(bytes)) return *kind;
  return make_unexpected(core_error(CoreErrorCode::invalidBackupFile,
                                    std::string(procedure_log::kUnknownFileTypeText)));
}

Expected<Bytes, CoreError> create_backup_workbook() {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  // The session may be replaced meanwhile; the services live on with it.
  const auto services = (*session)->services;
  return converted(procedure_log::write_backup_workbook(procedure_log::backup_service(*services)));
}

Expected<Bytes, CoreError> create_encrypted_backup(std::string&& password) {
  std::string received = std::move(password);
  auto session = current_session();
  if (!session) {
    procedure_log::wipe_buffer(received);
    return make_unexpected(std::move(session).error());
  }
  const auto services = (*session)->services;
  auto result = procedure_log::create_encrypted_backup_file(
      procedure_log::backup_service(*services), received);
  procedure_log::wipe_buffer(received);
  return converted(std::move(result));
}

Expected<procedure_log::BackupImportReport, CoreError> import_backup(
    ByteView bytes, std::optional<std::string>&& password) {
  std::optional<std::string> received = std::move(password);
  auto session = current_session();
  if (!session) {
    if (received) procedure_log::wipe_buffer(*received);
    return make_unexpected(std::move(session).error());
  }
  const auto services = (*session)->services;
  auto report = procedure_log::import_backup_file(procedure_log::backup_service(*services), bytes,
                                                  std::move(received));
  if (!report) return make_unexpected(core_error_from_procedure_log(std::move(report).error()));
  return *report;
}

}  // namespace tavrel::core::backup
