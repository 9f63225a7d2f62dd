#pragma once

#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "crypto/uuid.h"
#include "modules/procedure_log/domain/catalog_entry.h"
#include "modules/procedure_log/domain/id_hash.h"

// The catalog index: the user's catalog items of all six kinds by id, built
// once per request and dropped at its end, through which every service turns
// the ids a procedure refers to into display texts. Pure functions; any
// thread. The index is only looked up by id: nothing depends on its
// iteration order.
namespace tavrel::core::procedure_log {

using CatalogIndex = std::unordered_map<crypto::Uuid, CatalogEntry, IdHash>;

// The separator between the code and the label of a display text: a space,
// an em dash (U+2014) and a space.
inline constexpr std::string_view kCodeLabelSeparator = " \u2014 ";

// The index of `items`; when two items share one id, the later one in the
// list replaces the earlier.
CatalogIndex index_catalog_items(std::vector<CatalogEntry> items);

// The display text of `item`: its label as stored (possibly empty) when it
// has no code; its code alone when the label is empty; else the code,
// kCodeLabelSeparator and the label.
std::string catalog_display_text(const CatalogEntry& item);

// The display text of the item `id`; none when the index does not hold it.
std::optional<std::string> catalog_item_label(const CatalogIndex& catalogs, const crypto::Uuid& id);

// The display texts of `ids` in their order, repeats kept; ids that the index
// does not hold are skipped.
std::vector<std::string> catalog_labels(const CatalogIndex& catalogs,
                                        std::span<const crypto::Uuid> ids);

}  // namespace tavrel::core::procedure_log
