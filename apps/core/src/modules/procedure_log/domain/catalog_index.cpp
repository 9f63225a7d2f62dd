#include "modules/procedure_log/domain/catalog_index.h"

namespace tavrel::core::procedure_log {

CatalogIndex index_catalog_items(std::vector<CatalogEntry> items) {
  CatalogIndex index;
  index.reserve(items.size());
  for (CatalogEntry& item : items) {
    const crypto::Uuid id = item.id;
    index.insert_or_assign(id, std::move(item));
  }
  return index;
}

std::string catalog_display_text(const CatalogEntry& item) {
  if (!item.code) return item.label;
  if (item.label.empty()) return *item.code;
  std::string text;
  text.reserve(item.code->size() + kCodeLabelSeparator.size() + item.label.size());
  text.append(*item.code).append(kCodeLabelSeparator).append(item.label);
  return text;
}

std::optional<std::string> catalog_item_label(const CatalogIndex& catalogs,
                                              const crypto::Uuid& id) {
  const auto found = catalogs.find(id);
  if (found == catalogs.end()) return std::nullopt;
  return catalog_display_text(found->second);
}

std::vector<std::string> catalog_labels(const CatalogIndex& catalogs,
                                        std::span<const crypto::Uuid> ids) {
  std::vector<std::string> labels;
  labels.reserve(ids.size());
  for (const crypto::Uuid& id : ids) {
    const auto found = catalogs.find(id);
    if (found != catalogs.end()) labels.push_back(catalog_display_text(found->second));
  }
  return labels;
}

}  // namespace tavrel::core::procedure_log
