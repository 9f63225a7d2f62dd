/*
 * Chooses between the workbook and the CSV renderer, which take different format settings.
 */
#include "modules/procedure_log/application/export_tables/export_rendering.h"

#include "modules/procedure_log/application/export_tables/csv_rendering.h"
#include "modules/procedure_log/application/export_tables/workbook_rendering.h"

namespace tavrel::core::procedure_log {

Expected<Bytes, std::string> render_export_tables(const std::vector<ExportTable>& tables,
                                                  bool workbook, std::string_view decimal_separator,
                                                  std::string_view date_format) {
  if (workbook) return render_workbook(tables, date_format);
  // Checked before front(), which is undefined on an empty list; the result then lacks even the
  // byte-order mark.
  if (tables.empty()) return Bytes{};
  return render_csv_table(tables.front(), decimal_separator);
}

}  // namespace tavrel::core::procedure_log
