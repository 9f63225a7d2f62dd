/*
 * Serves the user's own catalog items, addressed by id text, and the reference nomenclature,
 * addressed by act code or chapter number and read as of a day. Control runs the same way
 * throughout: fetch the session's services, turn id texts and dates into typed values, then call
 * the service. The first step that fails decides the error, so the order of the checks is part of
 * the behaviour. add_reference_act joins the two areas, since it takes a nomenclature code and
 * returns a catalog item.
 */
#include "api/catalog.h"

#include <utility>

#include "api/session_services.h"
#include "modules/procedure_log/application/catalog_reference.h"
#include "modules/procedure_log/application/catalog_services.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/domain/entry_input.h"

namespace tavrel::core::catalog {

using api::converted;
using api::parse_id;
using api::session_services;

namespace {

// The real day of `at`; none without one. Errors: invalidDate.
Expected<std::optional<procedure_log::CalendarDate>, CoreError> parse_at(
    const std::optional<CalendarDate>& at) {
  // No date is a success holding an empty optional, not a failure. Callers therefore test the
  // outer Expected for an error and pass the inner optional on, empty or not.
  if (!at) return std::optional<procedure_log::CalendarDate>();
  auto day = real_date(*at);
  if (!day) return make_unexpected(core_error(CoreErrorCode::invalidDate));
  return std::optional<procedure_log::CalendarDate>(*day);
}

}  // namespace

Expected<std::vector<CatalogItem>, CoreError> list_catalog(CatalogKind kind, bool include_archived,
                                                           const std::vector<std::string>& ids) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  // A failure to read the id list refuses the whole listing, even though the ids affect nothing
  // but the ranking.
  auto ranking = procedure_log::parse_id_list(ids);
  if (!ranking) return make_unexpected(std::move(ranking).error());
  return converted(procedure_log::query_catalog(**services, kind, include_archived, *ranking));
}

Expected<TagColor, CoreError> next_tag_color() {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return converted(procedure_log::next_tag_color(**services));
}

Expected<CatalogItem, CoreError> ensure_catalog_item(CatalogKind kind, const std::string& label,
                                                     const std::optional<std::string>& code) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  // Label and code go to the service as typed; nothing about them is checked at this level, so a
  // refusal of either comes from the service.
  return converted(procedure_log::ensure_catalog_item(**services, kind, label, code));
}

Expected<CatalogItem, CoreError> update_catalog_item(const std::string& id,
                                                     const std::string& label,
                                                     const std::optional<std::string>& code) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  // The text becomes a typed id before the service runs, so a malformed id is reported without
  // touching the catalog. The other functions that take an item id do the same.
  auto item = parse_id(id);
  if (!item) return make_unexpected(std::move(item).error());
  return converted(procedure_log::edit_catalog_item(**services, *item, label, code));
}

Expected<void, CoreError> delete_catalog_item(const std::string& id) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto item = parse_id(id);
  if (!item) return make_unexpected(std::move(item).error());
  return converted(procedure_log::remove_catalog_item(**services, *item));
}

Expected<std::uint32_t, CoreError> merge_catalog_items(const std::string& source_id,
                                                       const std::string& target_id) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  // The source is parsed first, so two malformed ids report the source's error. Both parsed ids
  // have the same type, so swapping them in the call below would still compile and merge the wrong
  // way round.
  auto source = parse_id(source_id);
  if (!source) return make_unexpected(std::move(source).error());
  auto target = parse_id(target_id);
  if (!target) return make_unexpected(std::move(target).error());
  return converted(procedure_log::merge_catalog_values(**services, *source, *target));
}

Expected<CatalogItem, CoreError> set_catalog_item_acts(const std::string& id,
                                                       const std::vector<std::string>& act_ids) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto item = parse_id(id);
  if (!item) return make_unexpected(std::move(item).error());
  // The item id and then the whole act list are parsed before the link call, so one bad act id
  // leaves the existing links as they were.
  auto acts = procedure_log::parse_id_list(act_ids);
  if (!acts) return make_unexpected(std::move(acts).error());
  return converted(procedure_log::link_catalog_acts(**services, *item, *acts));
}

Expected<CatalogItem, CoreError> set_catalog_item_color(const std::string& id, TagColor color) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto item = parse_id(id);
  if (!item) return make_unexpected(std::move(item).error());
  return converted(procedure_log::recolor_catalog_item(**services, *item, color));
}

// One function covers both directions: true archives the item and false brings it back.
Expected<CatalogItem, CoreError> set_catalog_item_archived(const std::string& id, bool archived) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto item = parse_id(id);
  if (!item) return make_unexpected(std::move(item).error());
  return converted(procedure_log::archive_catalog_item(**services, *item, archived));
}

Expected<procedure_log::ReferenceInfo, CoreError> reference_info() {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  // Returned without converted because the result already fits the return type; reset_reference
  // below goes through it to turn a service failure into a CoreError.
  return (*services)->reference->reference_info();
}

Expected<procedure_log::ReferenceInfo, CoreError> reset_reference() {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return converted((*services)->reference->reset_reference());
}

Expected<procedure_log::ReferenceImport, CoreError> import_reference(
    const std::vector<Bytes>& files) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  // One view for each file, in the order given. The views refer to the bytes held by `files`, so
  // they must not be kept beyond this call.
  const std::vector<ByteView> views(files.begin(), files.end());
  // The day of the import comes from the session's clock, not from the system directly, so
  // replacing that clock also changes the day the import sees.
  return converted(
      (*services)->reference->import_reference_archive(views, (*services)->clock->today()));
}

Expected<std::optional<procedure_log::ReferenceChapterListing>, CoreError> reference_chapter(
    std::optional<std::uint32_t> chapter_id, const std::optional<CalendarDate>& at) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto day = parse_at(at);
  if (!day) return make_unexpected(std::move(day).error());
  // The answer has two layers: an error for a missing session or an unreal date, and an optional
  // whose empty state still counts as success. An absent chapter_id or day is handed on as absent,
  // not replaced here.
  return procedure_log::reference_chapter_view(**services, chapter_id, *day);
}

Expected<std::optional<procedure_log::ReferenceActDetails>, CoreError> reference_act_details(
    const std::string& code, const std::optional<CalendarDate>& at) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto day = parse_at(at);
  if (!day) return make_unexpected(std::move(day).error());
  // The code is passed on as typed. As with the chapter listing, an empty optional is an answer
  // and not an error, so callers must test both layers.
  return procedure_log::reference_act_sheet(**services, code, *day);
}

Expected<std::vector<procedure_log::ReferenceAct>, CoreError> search_reference_acts(
    const std::string& query, std::uint32_t limit, const std::optional<CalendarDate>& at) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto day = parse_at(at);
  if (!day) return make_unexpected(std::move(day).error());
  // Query and limit are passed on unchanged, an empty query and a limit of 0 included; the date is
  // the one argument checked here.
  return procedure_log::search_reference(**services, query, limit, *day);
}

Expected<std::vector<procedure_log::ReferenceChapter>, CoreError> favorite_chapters(
    const std::optional<CalendarDate>& at) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto day = parse_at(at);
  if (!day) return make_unexpected(std::move(day).error());
  // Unlike the three dated reads above, this result goes through converted, so a service failure
  // here also reaches the caller as a CoreError.
  return converted(procedure_log::favorite_chapter_ids(**services, *day));
}

Expected<void, CoreError> set_chapter_favorite(std::uint32_t chapter_id, bool favorite) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  // The flag carries the wanted state, not a toggle, so the caller must say whether the chapter is
  // to be a favourite.
  return converted(procedure_log::set_chapter_favorite(**services, chapter_id, favorite));
}

Expected<CatalogItem, CoreError> add_reference_act(const std::string& code) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  // The code names a nomenclature act and not a catalog item, so it must not go through parse_id
  // as the item ids above do.
  return converted(procedure_log::adopt_reference_act(**services, code));
}

}  // namespace tavrel::core::catalog
