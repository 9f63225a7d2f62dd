#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "modules/procedure_log/application/export_tables/export_table.h"

namespace tavrel::core::procedure_log {

// The bytes of `tables`: with `workbook`, render_workbook of the tables and
// `date_format`, its error text included; otherwise the CSV text of the
// first table only (the others are ignored) with `decimal_separator`, and no
// bytes at all for an empty list. CSV never fails. Pure; any thread.
Expected<Bytes, std::string> render_export_tables(const std::vector<ExportTable>& tables,
                                                  bool workbook, std::string_view decimal_separator,
                                                  std::string_view date_format);

}  // namespace tavrel::core::procedure_log
