#pragma once

#include <QString>

#include "client/foundation/bridge/client_records.h"
#include "client/modules/procedure_log/presentation/export/summary_line.h"

// The rules and texts of the backup dialogs: the report of an import and
// the checks of a new backup password.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::data_page {

// The import report's lines: one line saying that nothing was new when no
// procedure, template, catalog value or billing profile was added (the
// skipped procedures do not count), else the added counts.
SummaryLines importSummary(const bridge::BackupImportReport& report);

// The number of user-perceived characters (grapheme clusters) of `text`:
// "e" followed by a combining acute accent counts once.
qsizetype graphemeCount(const QString& text);

// The faults of a new password and its confirmation. The password is not
// trimmed: spaces count.
struct NewPasswordFaults {
  bool tooShort = false;
  bool mismatch = false;
  bool any() const { return tooShort || mismatch; }
};
NewPasswordFaults newPasswordFaults(const QString& password, const QString& confirmation,
                                    qsizetype minimum);

}  // namespace tavrel::client::data_page
