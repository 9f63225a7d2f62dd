// The backup operations as the bridge serves them; the records cross as the
// core's own.
#include "api/backup.h"
#include "bridge_serve.h"

namespace tavrel::core::bridge::serve {

Expected<procedure_log::BackupFileKind, CoreError> backup_file_kind(Bytes&& bytes) {
  return backup::backup_file_kind(bytes);
}
Expected<Bytes, CoreError> create_backup_workbook() { return backup::create_backup_workbook(); }
Expected<Bytes, CoreError> create_encrypted_backup(std::string&& password) {
  return backup::create_encrypted_backup(std::move(password));
}

}  // namespace tavrel::core::bridge::serve
