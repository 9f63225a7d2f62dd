#pragma once

#include <QLoggingCategory>
#include <QString>

#include "client/modules/procedure_log/presentation/export/backup_controller.h"
#include "client/modules/procedure_log/presentation/export/export_controller.h"

// The data page's failure lines in the application's log: which kind of
// failure ended an export, a backup or an import. A line names the kind
// (the core's error code, a file failure, the report's own failure), never
// a path, a password or anything from the exported data.
//
// Thread rules: any thread.
namespace tavrel::client::data_page {

Q_DECLARE_LOGGING_CATEGORY(dataPageLog)

// "core: CoreErrorCode.storage", "file: too large (67108864 bytes)",
// "report: the PDF writer wrote nothing", ...
QString failureKind(const ExportFailure& failure);
QString failureKind(const BackupFailure& failure);

// One warning: `what` ("export", "backup", "import") failed, and its kind.
void logFailure(const char* what, const QString& kind);

}  // namespace tavrel::client::data_page
