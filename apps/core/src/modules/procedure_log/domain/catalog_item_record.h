// The catalog item as the user interface receives it: the stored item with
// its display text, its usage count and what the nomenclature in use says
// of its code today.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modules/procedure_log/domain/catalog_entry.h"
#include "modules/procedure_log/domain/domain_enumerations.h"

namespace tavrel::core::procedure_log {

// What the nomenclature says of an item's code today; all absent for an
// item without a code. Plain value type.
struct CatalogReferenceValues {
  // The code is an act in force today.
  std::optional<bool> in_force;
  // The act's label, only when it differs byte for byte from the item's.
  std::optional<std::string> official_label;
  // The act's amount in cents under the stored billing profile.
  std::optional<std::int64_t> tariff;

  friend bool operator==(const CatalogReferenceValues&, const CatalogReferenceValues&) = default;
};

// Fields in their frozen bridge order. Plain value type.
struct CatalogItem {
  // Lower-case hyphenated UUID text.
  std::string id;
  CatalogKind kind = CatalogKind::pathology;
  std::string label;
  std::optional<std::string> code;
  std::vector<std::string> act_ids;
  std::optional<TagColor> color;
  // catalog_display_text of the item.
  std::string display;
  bool archived = false;
  std::uint32_t usage_count = 0;
  std::optional<bool> in_force;
  std::optional<std::string> official_label;
  std::optional<std::int64_t> tariff;

  friend bool operator==(const CatalogItem&, const CatalogItem&) = default;
};

// The record of `item` with `usage_count` and `reference`.
CatalogItem catalog_item_record(const CatalogEntry& item, std::uint32_t usage_count,
                                CatalogReferenceValues reference);

}  // namespace tavrel::core::procedure_log
