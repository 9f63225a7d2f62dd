#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crypto/uuid.h"
#include "foundation/time/utc_time.h"
#include "modules/procedure_log/application/export_tables/export_table.h"
#include "modules/procedure_log/domain/calendar_date.h"
#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/domain/entry_surgery.h"

// The text forms of the backup workbook's cells: dates, timestamps, item
// references, the surgery-type pair of cells and the continuation of long
// texts. Pure functions; any thread.
namespace tavrel::core::procedure_log {

// The key by which the workbook refers to a catalog item: its code when it is
// a codification item with a code, its label otherwise.
std::string_view display_key(const CatalogEntry& item);

// "%Y-%m-%d"; none for an absent date. REQUIRES: a present date is valid.
std::optional<std::string> format_optional_date(const std::optional<CalendarDate>& date);

// RFC 3339 in UTC with exactly three fractional digits (cut, not rounded)
// and "Z": 2024-07-01T08:05:09.040Z.
std::string format_timestamp(UtcTime time);

// The display keys of the items of `ids` that `catalogs` holds, in list
// order, joined by line feeds; none when no id is found.
std::optional<std::string> item_references_text(const CatalogIndex& catalogs,
                                                std::span<const crypto::Uuid> ids);

// The "surgery_types" and "surgery_sides" cells of a record: the display keys
// of its known surgery types joined by line feeds (none when none is known),
// and one line per known type ("left", "right" or "-") when at least one of
// them has a side (none otherwise).
std::pair<std::optional<std::string>, std::optional<std::string>> surgery_type_texts(
    const CatalogIndex& catalogs, std::span<const EntrySurgery> surgeries);

// The rows of "text_parts": owner id, field, part number from 1, piece.
using TextPartRows = std::vector<std::vector<ExportCell>>;

// The value of a long text's own cell: its first 32,767 characters (Unicode
// scalar values), none for an empty text. Every further piece of 32,767
// characters (the last holding the rest) is appended to `parts` as one row
// of `owner`, `field` and its number.
std::optional<std::string> split_text_cell(TextPartRows& parts, const crypto::Uuid& owner,
                                           std::string_view field, std::string_view text);

// A text cell, or an empty cell for none or the empty text.
ExportCell text_cell(const std::optional<std::string>& text);
ExportCell text_cell(const std::string& text);
ExportCell text_cell(std::string_view text);

}  // namespace tavrel::core::procedure_log
