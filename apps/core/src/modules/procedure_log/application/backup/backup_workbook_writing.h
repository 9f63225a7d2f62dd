#pragma once

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "modules/procedure_log/application/backup/backup_service.h"
#include "modules/procedure_log/application/backup/backup_snapshot.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

// The snapshot of the whole logbook: the catalog, the live procedures, the
// templates, the clock's now, the billing settings and the favourite
// chapters, read in that order, one store call each, and ordered
// (order_backup_snapshot). Errors: the storage failure of the first store
// call that fails, with its text; the later stores are not read.
// Thread rules: any worker thread; no lock is held between the reads.
Expected<BackupSnapshot, ProcedureLogError> gather_backup_snapshot(const BackupService& service);

// The backup workbook of the logbook (assemble_backup_workbook over
// gather_backup_snapshot), owned by the caller, who wipes it. Errors: a
// storage failure; an assembly failure as the backup kind. Writes nothing.
Expected<Bytes, ProcedureLogError> write_backup_workbook(const BackupService& service);

}  // namespace tavrel::core::procedure_log
