// The backup operations of the backup module: the kind of a backup file, the
// backup workbook of the whole logbook, the encrypted backup file and the
// import of either. The two
// creations fail with notInitialized before the core is initialised, then
// with locked while no session is open; they store nothing, and a failed one
// returns no bytes. Thread rules: any worker thread; several at a time.
#pragma once

#include <optional>
#include <string>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/application/backup/backup_import.h"
#include "modules/procedure_log/application/backup/backup_records.h"

namespace tavrel::core::backup {

// Answers without a core or a session. Errors: invalidBackupFile with the
// detail "unknown file type" for bytes of no kind.
Expected<procedure_log::BackupFileKind, CoreError> backup_file_kind(ByteView bytes);

// The backup workbook's bytes, owned by the caller. Errors: storage with the
// store's text; internal "the file could not be written: " and the reason.
Expected<Bytes, CoreError> create_backup_workbook();

// The encrypted backup's bytes, owned by the caller. `password` is wiped
// before the call returns. Errors: backupPasswordTooShort (under 8
// characters in form C, before anything is read); those of
// create_backup_workbook; internal with a cryptographic failure's message.
Expected<Bytes, CoreError> create_encrypted_backup(std::string&& password);

// Merges the backup `bytes` (a workbook, or an encrypted backup opened with
// `password`) into the logbook and reports what was added. `password` is
// wiped before the call returns. Errors: notInitialized, locked;
// invalidInput for an encrypted file without password; invalidBackupFile
// with its detail, unsupportedBackupVersion, wrongBackupPassword; storage
// with the store's text (batches written before a failed write stay).
Expected<procedure_log::BackupImportReport, CoreError> import_backup(
    ByteView bytes, std::optional<std::string>&& password);

}  // namespace tavrel::core::backup
