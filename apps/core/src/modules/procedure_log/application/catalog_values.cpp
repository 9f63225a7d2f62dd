#include "modules/procedure_log/application/catalog_values.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "crypto/crypto_failure.h"
#include "crypto/uuid.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/domain/catalog_value.h"

namespace tavrel::core::procedure_log {

ProcedureLogError catalog_storage_failure(std::string text) {
  return ProcedureLogError::with_text(ProcedureLogError::Kind::kStorage, std::move(text));
}

Expected<CatalogEntry, ProcedureLogError> ensure_catalog_value(
    const ProcedureLogServices& services, CatalogKind kind, std::string_view label,
    const std::optional<std::string>& code) {
  auto value = validate_catalog_entry(kind, label, code);
  if (!value) return make_unexpected(ProcedureLogError::validation(value.error()));
  const std::string key = catalog_matching_key(*value);

  CatalogRecords& catalogs = *services.stores.catalogs;
  auto all = catalogs.all();
  if (!all) return make_unexpected(catalog_storage_failure(std::move(all).error()));
  const std::vector<CatalogEntry>& items = **all;

  for (const CatalogEntry& item : items) {
    if (item.kind != kind || catalog_matching_key(item) != key) continue;
    if (!item.archived) return item;
    auto restored = catalogs.update(item.id, [](CatalogEntry& stored) { stored.archived = false; });
    if (!restored) return make_unexpected(catalog_storage_failure(std::move(restored).error()));
    // Removed meanwhile: made anew below.
    if (*restored) return std::move(**restored);
    break;
  }

  CatalogEntry created;
  created.id = derive_catalog_item_id(*value);
  const bool id_taken = std::any_of(items.begin(), items.end(), [&](const CatalogEntry& item) {
    return item.id == created.id && !(item.kind == kind && catalog_matching_key(item) == key);
  });
  if (id_taken) {
    auto fresh = crypto::uuid_v7();
    if (!fresh) {
      return make_unexpected(catalog_storage_failure(std::string(crypto::message(fresh.error()))));
    }
    created.id = *fresh;
  }
  created.kind = kind;
  created.label = std::move(value->label);
  created.code = std::move(value->code);
  if (kind == CatalogKind::tag) created.color = pick_next_tag_color(items);
  created.archived = false;
  created.created_at =
      std::chrono::time_point_cast<std::chrono::nanoseconds>(services.clock->now());
  auto saved = catalogs.save(created);
  if (!saved) return make_unexpected(catalog_storage_failure(std::move(saved).error()));
  return created;
}

}  // namespace tavrel::core::procedure_log
