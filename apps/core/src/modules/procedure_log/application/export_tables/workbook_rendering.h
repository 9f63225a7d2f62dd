#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "modules/procedure_log/application/export_tables/export_table.h"

// Export tables as an XLSX workbook built in memory, one sheet per table:
// a bold header row kept in view, typed cells with their number formats,
// optional filters and fitted column widths. Pure functions; any thread.
namespace tavrel::core::procedure_log {

// The widest a column is fitted to.
inline constexpr std::uint32_t kMaxColumnPixels = 420;

// The number formats of the typed cells (the date format is the caller's).
inline constexpr std::string_view kAmountNumberFormat = "#,##0.00 \"€\"";
inline constexpr std::string_view kDurationNumberFormat = "[h]:mm";
inline constexpr std::string_view kRatioNumberFormat = "0.0%";
inline constexpr std::string_view kPercentNumberFormat = "0.00%";

// The workbook's bytes, owned by the caller; `date_format` is the number
// format of date cells, used as given. Errors: the workbook writer's message
// (workbook_error_text) for the first cell or sheet it refuses (a date
// outside the years 1900 to 9999, more rows or columns than a sheet holds, a
// sheet name it cannot take); no bytes then.
Expected<Bytes, std::string> render_workbook(const std::vector<ExportTable>& tables,
                                             std::string_view date_format);

// The longest prefix of `text` of at most 32,767 characters (Unicode scalar
// values), cut between characters. The view borrows `text`.
std::string_view truncate_cell_text(std::string_view text);

}  // namespace tavrel::core::procedure_log
