// Rows of report figures as export cells, written one way for every
// summary, breakdown and list sheet: a labelled share, a labelled line of
// up to four cells, and catalog labels joined into one text. Pure
// functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/uuid.h"
#include "modules/procedure_log/application/export_tables/export_table.h"
#include "modules/procedure_log/domain/catalog_index.h"

namespace tavrel::core::procedure_log {

using ExportRow = std::vector<ExportCell>;

// The separator of joined catalog labels: a space, a vertical bar, a space.
inline constexpr std::string_view kJoinedLabelSeparator = " | ";

// Appends (label, second, count, count / total): an empty text gives an
// empty cell, and the share is an empty cell when total is below 1.
void share_row(std::vector<ExportRow>& rows, std::string_view label, std::string_view second,
               std::int64_t count, std::int64_t total);

// The label (an empty cell when empty) then the three cells, cut to the
// first `columns` cells when `columns` is 4 or less.
ExportRow text_row(std::size_t columns, std::string_view label, ExportCell second, ExportCell third,
                   ExportCell fourth);

// The display labels of `ids` in order, unknown ids skipped, joined by
// kJoinedLabelSeparator; none when no label remains.
std::optional<std::string> joined_catalog_labels(const CatalogIndex& catalogs,
                                                 std::span<const crypto::Uuid> ids);

}  // namespace tavrel::core::procedure_log
