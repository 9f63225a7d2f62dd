#include "modules/procedure_log/domain/catalog_item_record.h"

#include <utility>

#include "modules/procedure_log/domain/catalog_index.h"

namespace tavrel::core::procedure_log {

CatalogItem catalog_item_record(const CatalogEntry& item, std::uint32_t usage_count,
                                CatalogReferenceValues reference) {
  CatalogItem record;
  record.id = item.id.to_string();
  record.kind = item.kind;
  record.label = item.label;
  record.code = item.code;
  record.act_ids.reserve(item.act_ids.size());
  for (const crypto::Uuid& act : item.act_ids) record.act_ids.push_back(act.to_string());
  record.color = item.color;
  record.display = catalog_display_text(item);
  record.archived = item.archived;
  record.usage_count = usage_count;
  record.in_force = reference.in_force;
  record.official_label = std::move(reference.official_label);
  record.tariff = reference.tariff;
  return record;
}

}  // namespace tavrel::core::procedure_log
