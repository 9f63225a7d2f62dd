#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "expected/expected.h"
#include "foundation/errors/validation_error.h"
#include "modules/procedure_log/application/backup/backup_records.h"
#include "modules/procedure_log/errors/backup_error.h"

namespace xlsx {
class WorkbookReader;
}

// A workbook's sheets as the backup reading sees them: each sheet read into
// rows projected on the columns the caller asks for, whatever their order in
// the sheet; extra columns ignored; the header found in the first row that
// holds anything; each cell as one of six values. Every refusal is an
// invalid-file BackupError naming the sheet (and the row, for a cell).
// Pure functions over a reader borrowed for the call; one thread at a time
// per reader.
namespace tavrel::core::procedure_log {

namespace sheet_cell {
// No cell, an empty cell, or a text of length 0.
struct Empty {
  friend bool operator==(const Empty&, const Empty&) = default;
};
// A shared, inline or formula text, or the text of an ISO date-time cell.
struct Text {
  std::string value;
  friend bool operator==(const Text&, const Text&) = default;
};
struct Number {
  double value = 0;
  friend bool operator==(const Number&, const Number&) = default;
};
struct Boolean {
  bool value = false;
  friend bool operator==(const Boolean&, const Boolean&) = default;
};
// A cell formatted as a date whose serial is at least 1 and below 80,000,
// converted with the workbook's date system.
struct Date {
  std::chrono::year_month_day value;
  friend bool operator==(const Date&, const Date&) = default;
};
// An error value, an elapsed-time cell, an ISO duration text, a date out of
// range.
struct Other {
  friend bool operator==(const Other&, const Other&) = default;
};
}  // namespace sheet_cell

using SheetCell = std::variant<sheet_cell::Empty, sheet_cell::Text, sheet_cell::Number,
                               sheet_cell::Boolean, sheet_cell::Date, sheet_cell::Other>;

// One data row of a sheet. Plain value type.
struct SheetRow {
  // One per requested column, in the order of `columns`.
  std::vector<SheetCell> cells;
  std::string sheet;
  // The requested column names; the cell readers find a cell by its name's
  // place here. Views of the caller's names, which outlive the row.
  std::span<const std::string_view> columns;
  // The row's number as a spreadsheet shows it (the first row is 1).
  std::uint32_t number = 0;
};

// The column names a sheet may lack without error, whatever the sheet.
bool is_optional_column(std::string_view name);

// The rows of sheet `sheet` (exact name) projected on `columns`, in ascending
// row order; none when the workbook has no such sheet. A data row is a row
// below the header with a value in a requested column; each one, and the
// text of each cell kept, is taken off `budget` (shared by all the sheets of
// one workbook). The read stops at the first data row past `max_rows`
// distinct ones or past the budget's rows, or at the first text past its
// bytes. Errors (invalid file): "<sheet>: <reader's description>" when the
// sheet cannot be read; "<sheet>: too many rows" past `max_rows` or the
// budget's rows; "<sheet>: <the reader's description of a workbook that
// holds too much>" past the budget's texts; "<sheet>: missing column <name>"
// for the first required column the header lacks. `columns` must outlive the
// rows.
Expected<std::optional<std::vector<SheetRow>>, BackupError> read_sheet_rows(
    const xlsx::WorkbookReader& workbook, std::string_view sheet,
    std::span<const std::string_view> columns, std::uint32_t max_rows, BackupBudget& budget);

// read_sheet_rows with an absent sheet read as no row.
Expected<std::vector<SheetRow>, BackupError> read_optional_sheet(
    const xlsx::WorkbookReader& workbook, std::string_view sheet,
    std::span<const std::string_view> columns, std::uint32_t max_rows, BackupBudget& budget);

// The invalid-file error carrying `text`.
BackupError invalid_file_error(std::string text);

// The invalid-file error "<sheet> row <number>: <detail>".
BackupError sheet_row_error(const SheetRow& row, std::string_view detail);

// The same with the validation error's English message as the detail.
BackupError sheet_row_validation_error(const SheetRow& row, ValidationError error);

}  // namespace tavrel::core::procedure_log
