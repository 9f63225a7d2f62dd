#pragma once

#include <optional>

#include "foundation/bytes.h"
#include "modules/procedure_log/application/backup/backup_records.h"

namespace tavrel::core::procedure_log {

// The kind of a backup file by its leading bytes alone: encrypted when the
// first 8 bytes are the encrypted backup's signature, a workbook when the
// first 4 are a ZIP local header's signature (50 4B 03 04), none otherwise
// (callers then fail with the invalid-file detail kUnknownFileTypeText).
// Pure; any thread, with or without a session.
std::optional<BackupFileKind> backup_file_kind(ByteView file);

}  // namespace tavrel::core::procedure_log
