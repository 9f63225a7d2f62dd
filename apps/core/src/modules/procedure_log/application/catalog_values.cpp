#include "modules/procedure_log/application/catalog_values.h"

#include <chrono>
#include <utility>

#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/domain/catalog_value.h"

namespace tavrel::core::procedure_log {

namespace {

ProcedureLogError storage_failure(std::string text) {
  return ProcedureLogError::with_text(ProcedureLogError::Kind::kStorage, std::move(text));
}

}  // namespace

Expected<CatalogEntry, ProcedureLogError> ensure_catalog_value(
    const ProcedureLogServices& services, CatalogKind kind, std::string_view label,
    const std::optional<std::string>& code) {
  auto value = validate_catalog_entry(kind, label, code);
  if (!value) return make_unexpected(ProcedureLogError::validation(value.error()));
  const std::string key = catalog_matching_key(*value);

  CatalogRecords& catalogs = *services.stores.catalogs;
  auto all = catalogs.all();
  if (!all) return make_unexpected(storage_failure(std::move(all).error()));
  const std::vector<CatalogEntry>& items = **all;

  for (const CatalogEntry& item : items) {
    if (item.kind != kind || catalog_matching_key(item) != key) continue;
    if (!item.archived) return item;
    CatalogEntry restored = item;
    restored.archived = false;
    auto saved = catalogs.save(restored);
    if (!saved) return make_unexpected(storage_failure(std::move(saved).error()));
    return restored;
  }

  CatalogEntry created;
  created.id = derive_catalog_item_id(*value);
  created.kind = kind;
  created.label = std::move(value->label);
  created.code = std::move(value->code);
  if (kind == CatalogKind::tag) created.color = pick_next_tag_color(items);
  created.archived = false;
  created.created_at =
      std::chrono::time_point_cast<std::chrono::nanoseconds>(services.clock->now());
  auto saved = catalogs.save(created);
  if (!saved) return make_unexpected(storage_failure(std::move(saved).error()));
  return created;
}

}  // namespace tavrel::core::procedure_log
