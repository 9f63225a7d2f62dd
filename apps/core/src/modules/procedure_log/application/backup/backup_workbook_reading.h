#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "foundation/time/utc_time.h"
#include "modules/procedure_log/application/backup/backup_contents.h"
#include "modules/procedure_log/application/backup/workbook_sheet_rows.h"
#include "modules/procedure_log/errors/backup_error.h"

// Reading a backup workbook back: the bounded check of the package, the
// settings sheet "backup" (marker, version, creation time and the profile
// settings), the long-text pieces and the record sheets, into
// BackupContents. A missing required column, an unreadable cell or a record
// that fails validation refuses the whole workbook; nothing partial is
// returned and nothing is stored. Pure; any thread; the bytes are borrowed
// for the call.
namespace tavrel::core::procedure_log {

// The contents of the workbook `bytes`. `default_time` dates the records
// without a creation time unless the settings give "created_at". Errors: the
// invalid-file failure with the limits check's text, the reader's
// description, "not a backup", "unknown version", "payment delay", a setting
// reader's detail or a sheet or row error; unsupported version for a
// version of 2 or more.
Expected<BackupContents, BackupError> read_backup_workbook(ByteView bytes, UtcTime default_time);

// The first row of the settings sheet whose "key", read as a text and
// trimmed, is exactly `name`; rows whose key is unreadable are passed over.
const SheetRow* find_settings_row(const std::vector<SheetRow>& rows, std::string_view name);

}  // namespace tavrel::core::procedure_log
