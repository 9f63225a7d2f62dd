#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/bytes.h"
#include "modules/procedure_log/application/export_tables/export_table.h"

// CSV text of one export table for spreadsheet programs set to French
// conventions: a UTF-8 byte-order mark, ";" between fields, CR LF after every
// line, numbers with the caller's decimal separator. Pure functions; any
// thread.
namespace tavrel::core::procedure_log {

// `text` as one CSV field: an apostrophe in front of a text starting with
// "=", "+", "-", "@", TAB or CR, so that no spreadsheet reads it as a
// formula; then, when it holds ";", a double quote, LF or CR, every double
// quote doubled and the whole wrapped in double quotes.
std::string escape_csv_field(std::string_view text);

// A rate in hundredths of a percent: 1500 gives "15%", 1550 "15,5%", 1525
// "15,25%", 5 "0,05%" (with "," as `decimal_separator`).
std::string format_percent(std::uint16_t hundredths, std::string_view decimal_separator);

// The CSV text of one cell: only texts are escaped, the other kinds are
// never quoted.
std::string csv_cell_text(const ExportCell& cell, std::string_view decimal_separator);

// The CSV bytes of `table`: the byte-order mark, the header line, then one
// line per row. Never fails.
Bytes render_csv_table(const ExportTable& table, std::string_view decimal_separator);

}  // namespace tavrel::core::procedure_log
