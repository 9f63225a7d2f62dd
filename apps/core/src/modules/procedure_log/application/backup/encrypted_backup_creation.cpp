/*
 * Produces the encrypted backup file from the logbook and a password. The password is normalized
 * and counted first, then the workbook is written and sealed, and the plain buffers are wiped
 * before returning. Failures are converted on the way up, from the file layer to BackupError and
 * from there to ProcedureLogError.
 */
#include "modules/procedure_log/application/backup/encrypted_backup_creation.h"

#include <string>
#include <utility>

#include "foundation/text/normalize_nfc.h"
#include "modules/procedure_log/application/backup/backup_workbook_assembly.h"
#include "modules/procedure_log/application/backup/backup_workbook_writing.h"
#include "modules/procedure_log/application/backup/encrypted_backup.h"
#include "modules/procedure_log/application/backup/wiped_buffer.h"
#include "xlsx/workbook_limits.h"

namespace tavrel::core::procedure_log {

Expected<Bytes, BackupError> seal_backup_workbook(ByteView workbook, std::string_view password,
                                                  const Argon2Costs& costs) {
  auto sealed = write_encrypted_backup(workbook, password, costs);
  if (!sealed) return make_unexpected(backup_error_from_crypto(sealed.error()));
  // Measured on the sealed file, which is longer than the workbook by its header and the sealing
  // overhead, so a workbook just under the limit can still be refused.
  if (sealed->size() > kMaxBackupBytes) {
    wipe_buffer(*sealed);
    return make_unexpected(
        export_write_error(xlsx::limits_failure_text(xlsx::LimitsFailure::kFileTooLarge)));
  }
  return std::move(*sealed);
}

Expected<Bytes, ProcedureLogError> create_encrypted_backup_file(const BackupService& service,
                                                                std::string_view password) {
  std::string normalized = text::normalize_nfc(password);
  // Counted after normalization, which can shorten a password: "e" followed by a combining acute
  // accent becomes one character.
  if (password_chars(normalized) < kMinBackupPasswordChars) {
    wipe_buffer(normalized);
    return make_unexpected(
        ProcedureLogError::backup(BackupError(BackupError::Kind::kPasswordTooShort)));
  }
  auto workbook = write_backup_workbook(service);
  if (!workbook) {
    wipe_buffer(normalized);
    return make_unexpected(std::move(workbook).error());
  }
  auto sealed = seal_backup_workbook(*workbook, normalized, service.costs);
  // Both buffers are wiped before the result is examined, so success and failure share the
  // cleanup.
  wipe_buffer(*workbook);
  wipe_buffer(normalized);
  if (!sealed) return make_unexpected(ProcedureLogError::backup(std::move(sealed).error()));
  return std::move(*sealed);
}

}  // namespace tavrel::core::procedure_log
