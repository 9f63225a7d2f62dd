// The operations of the catalog module: the six user catalogs (listing,
// ensure, update, delete, merge, archive, colour, linked acts) and the
// catalog screen's view of the nomenclature in use. Each one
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
#include "foundation/bridge_date.h"
#include "foundation/bytes.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/domain/catalog_item_record.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/reference_records.h"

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

// The nomenclature in use. `at`, when given, must be a real day (month 1 to
// 12, a day of that month, a year the calendar types hold), else
// invalidDate; without it the date is today.
Expected<procedure_log::ReferenceInfo, CoreError> reference_info();
Expected<procedure_log::ReferenceInfo, CoreError> reset_reference();
Expected<procedure_log::ReferenceImport, CoreError> import_reference(
    const std::vector<Bytes>& files);
Expected<std::optional<procedure_log::ReferenceChapterListing>, CoreError> reference_chapter(
    std::optional<std::uint32_t> chapter_id, const std::optional<CalendarDate>& at);
Expected<std::optional<procedure_log::ReferenceActDetails>, CoreError> reference_act_details(
    const std::string& code, const std::optional<CalendarDate>& at);
Expected<std::vector<procedure_log::ReferenceAct>, CoreError> search_reference_acts(
    const std::string& query, std::uint32_t limit, const std::optional<CalendarDate>& at);
Expected<std::vector<procedure_log::ReferenceChapter>, CoreError> favorite_chapters(
    const std::optional<CalendarDate>& at);
Expected<void, CoreError> set_chapter_favorite(std::uint32_t chapter_id, bool favorite);
Expected<CatalogItem, CoreError> add_reference_act(const std::string& code);

}  // namespace tavrel::core::catalog
