// The operations of the catalog module: the six user catalogs (listing,
// ensure, update, delete, merge, archive, colour, linked acts). Each one
// fails with notInitialized before the core is initialised, then with
// locked while no session is open; then every id text is parsed
// (invalidInput, before anything is read); then the catalog service runs on
// the session's procedure-log services and its failure becomes one
// CoreError (core_error_from_procedure_log).
// Thread rules: any worker thread; several at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/domain/catalog_item_record.h"
#include "modules/procedure_log/domain/domain_enumerations.h"

namespace tavrel::core::catalog {

using procedure_log::CatalogItem;
using procedure_log::CatalogKind;
using procedure_log::TagColor;

// `ids`: surgery types that lift the items used with them; never filters.
Expected<std::vector<CatalogItem>, CoreError> list_catalog(CatalogKind kind, bool include_archived,
                                                           const std::vector<std::string>& ids);
Expected<TagColor, CoreError> next_tag_color();
Expected<CatalogItem, CoreError> ensure_catalog_item(CatalogKind kind, const std::string& label,
                                                     const std::optional<std::string>& code);
Expected<CatalogItem, CoreError> update_catalog_item(const std::string& id,
                                                     const std::string& label,
                                                     const std::optional<std::string>& code);
Expected<void, CoreError> delete_catalog_item(const std::string& id);
// The number of procedures rewritten.
Expected<std::uint32_t, CoreError> merge_catalog_items(const std::string& source_id,
                                                       const std::string& target_id);
Expected<CatalogItem, CoreError> set_catalog_item_acts(const std::string& id,
                                                       const std::vector<std::string>& act_ids);
Expected<CatalogItem, CoreError> set_catalog_item_color(const std::string& id, TagColor color);
Expected<CatalogItem, CoreError> set_catalog_item_archived(const std::string& id, bool archived);

}  // namespace tavrel::core::catalog
