#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "modules/procedure_log/application/backup/backup_snapshot.h"
#include "modules/procedure_log/application/export_tables/export_table.h"
#include "modules/procedure_log/errors/backup_error.h"

// Turns a backup snapshot into the backup workbook: one table per sheet
// (backup_workbook_format.h), rendered as XLSX in memory. Nothing is stored.
// Pure functions; any thread.
namespace tavrel::core::procedure_log {

// The tables of the workbook in sheet order: "backup" (no filter), "catalog",
// "procedures", "procedure_acts", "procedure_payments", "templates",
// "template_acts", and "text_parts" when a long text was split. Rows follow
// the snapshot's order; references to items the catalog lacks are left out,
// and an act whose codification item is missing is not written.
std::vector<ExportTable> backup_workbook_tables(const BackupSnapshot& snapshot);

// The workbook's bytes, owned by the caller (who wipes them). Consumes the
// snapshot. Errors: the internal BackupError export_write_error of
// - a sheet past its row cap, or sheets past the import's budget of rows or
//   texts together, naming the sheet where it runs out;
// - a text cell over 32,767 characters, which the renderer would cut and a
//   later import would read as another value (a list of references, sides,
//   linked acts or dismissed keys), naming its sheet, row and column;
// - a rendering failure, with the renderer's message;
// - rendered bytes that a backup import would refuse (the workbook limits:
//   over 64 MiB, for one), with the limit's text.
// No bytes on failure; the working copies are wiped.
Expected<Bytes, BackupError> assemble_backup_workbook(BackupSnapshot snapshot);

// The table `name` with `columns` and `rows`, its filter on.
ExportTable make_export_table(std::string_view name, std::span<const std::string_view> columns,
                              std::vector<std::vector<ExportCell>> rows);

// The internal BackupError "the file could not be written: " + `description`.
BackupError export_write_error(std::string_view description);

}  // namespace tavrel::core::procedure_log
