#pragma once

#include <string_view>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "modules/procedure_log/application/backup/backup_records.h"
#include "modules/procedure_log/application/backup/backup_service.h"
#include "modules/procedure_log/errors/backup_error.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

// The encrypted backup file of `workbook` under `password` (already in
// normalization form C) and `costs`. Errors: the BackupError of the file
// layer (backup_error_from_crypto); the internal export_write_error "the
// file is too large" when the file would pass 67,108,864 bytes, the most a
// backup import reads. No bytes on failure. Runs one Argon2id derivation.
Expected<Bytes, BackupError> seal_backup_workbook(ByteView workbook, std::string_view password,
                                                  const Argon2Costs& costs);

// The encrypted backup of the whole logbook: the password brought to form C
// and counted (under 8 characters: the backup failure password too short,
// before anything is read), the workbook written (write_backup_workbook,
// whose failure is returned as it is), then sealed with the service's costs
// (seal_backup_workbook, its failure as the backup kind). The workbook and
// the normalized password are wiped on every path.
// Thread rules: a worker thread; one 64 MiB Argon2id derivation.
Expected<Bytes, ProcedureLogError> create_encrypted_backup_file(const BackupService& service,
                                                                std::string_view password);

}  // namespace tavrel::core::procedure_log
