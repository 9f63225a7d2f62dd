#include "modules/procedure_log/domain/catalog_value.h"

namespace tavrel::core::procedure_log {

std::string normalize_catalog_code(std::string_view code) { return std::string(code); }

Expected<CatalogValue, ValidationError> validate_catalog_entry(
    CatalogKind kind, std::string_view label, const std::optional<std::string>& code) {
  return CatalogValue{kind, std::string(label), code};
}

std::string catalog_matching_key(const CatalogValue& value) { return value.label; }
std::string catalog_matching_key(const CatalogEntry& entry) { return entry.label; }

crypto::Uuid derive_catalog_item_id(const CatalogValue& value) {
  (void)value;
  return crypto::Uuid();
}

TagColor pick_next_tag_color(std::span<const CatalogEntry> entries) {
  (void)entries;
  return TagColor::blue;
}

}  // namespace tavrel::core::procedure_log
