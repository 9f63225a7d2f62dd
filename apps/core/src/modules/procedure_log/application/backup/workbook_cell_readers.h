#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crypto/uuid.h"
#include "expected/expected.h"
#include "foundation/time/utc_time.h"
#include "modules/procedure_log/application/backup/workbook_sheet_rows.h"
#include "modules/procedure_log/domain/calendar_date.h"
#include "modules/procedure_log/errors/backup_error.h"

// The readers of one cell of a SheetRow, found by its column name: each gives
// the value the column needs, or the row error naming the column. Lenient
// about form (white space around values, numbers or texts, several date
// forms), strict about meaning. Asking for a column the row was not read
// with stops the process with "the column belongs to the sheet": that is a
// fault of the caller, never of the file. Pure functions; any thread.
namespace tavrel::core::procedure_log {

// The text as it stands (not trimmed); a finite number as its shortest
// decimal text without exponent (12, 12.5). Other kinds: error.
Expected<std::optional<std::string>, BackupError> optional_text_cell(const SheetRow& row,
                                                                     std::string_view column);

// A UUID in one of crypto::Uuid's text forms, trimmed (a number is read as
// its text first).
Expected<std::optional<crypto::Uuid>, BackupError> optional_id_cell(const SheetRow& row,
                                                                    std::string_view column);

// A text: trimmed, an optional sign, decimal digits only, within 64 bits. A
// number: whole, of magnitude below 10^15.
Expected<std::optional<std::int64_t>, BackupError> optional_integer_cell(const SheetRow& row,
                                                                         std::string_view column);

// Euros, as a number, or as a text trimmed with every "," read as "."
// (sign and exponent allowed), times 100 rounded half away from zero: cents
// from 0 to 100,000,000.
Expected<std::optional<std::int64_t>, BackupError> optional_amount_cell(const SheetRow& row,
                                                                        std::string_view column);

// A date cell, or a text "%Y-%m-%d" (or a date-time "%Y-%m-%dT%H:%M:%S" with
// an optional fraction, its date kept), trimmed.
Expected<std::optional<CalendarDate>, BackupError> optional_date_cell(const SheetRow& row,
                                                                      std::string_view column);

// An RFC 3339 date-time text with any offset, trimmed, converted to UTC; a
// date cell at 00:00:00 UTC.
Expected<std::optional<UtcTime>, BackupError> optional_timestamp_cell(const SheetRow& row,
                                                                      std::string_view column);

// Empty false; a boolean as it is; the numbers 0 and 1; the texts "true",
// "false", "1", "0", trimmed and in any ASCII case.
Expected<bool, BackupError> flag_cell(const SheetRow& row, std::string_view column);

// The text split at every line feed, each piece cleaned (clean_text) and the
// empty ones dropped; empty for an empty cell.
Expected<std::vector<std::string>, BackupError> text_lines_cell(const SheetRow& row,
                                                                std::string_view column);

// The continuation pieces of long texts: (owner id, field name) to its
// pieces (part number, text), in ascending part number, equal numbers in
// sheet order.
using TextParts = std::map<std::pair<crypto::Uuid, std::string>,
                           std::vector<std::pair<std::int64_t, std::string>>>;

// The cell's text as it stands ("" when empty) followed by every piece of
// `parts` stored for (`owner`, `column`), in list order.
Expected<std::string, BackupError> long_text_cell(const SheetRow& row, std::string_view column,
                                                  const crypto::Uuid& owner,
                                                  const TextParts& parts);

// The pieces of the "text_parts" rows. Errors: the row error naming
// "owner_id", "field" or "part" when that cell is empty or unreadable.
Expected<TextParts, BackupError> collect_text_parts(const std::vector<SheetRow>& rows);

// The date-time of an RFC 3339 text (offset "Z", "z" or ±HH:MM; the fraction
// kept to the nanosecond), in UTC; none for any other text.
std::optional<UtcTime> parse_rfc3339(std::string_view text);

}  // namespace tavrel::core::procedure_log
