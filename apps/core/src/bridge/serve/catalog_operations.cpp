// The catalog operations as the bridge serves them: the six user catalogs
// and the catalog screen's view of the nomenclature. The nomenclature's
// records that hold dates cross in their bridge form, converted here.
#include <utility>

#include "api/catalog.h"
#include "bridge_serve.h"

namespace tavrel::core::bridge::serve {

namespace {

// An absent day stays absent, so callers need no test of their own before converting an optional
// date.
std::optional<CalendarDate> bridge_day(const std::optional<procedure_log::CalendarDate>& day) {
  if (!day) return std::nullopt;
  return bridge_date(*day);
}

// Takes the record by value so that the label can be moved out of it. The values are matched by
// position, and the two optional dates sit close together: version date first, then the start of
// the history.
ReferenceInfo bridge_info(procedure_log::ReferenceInfo info) {
  return ReferenceInfo{
      std::move(info.label),          info.version,   bridge_day(info.version_date),
      bridge_day(info.history_start), info.act_count, info.builtin};
}

// Owns its argument, so texts and lists are moved rather than copied. The act and each of its
// versions are treated alike: the start date is required, while the end date may be absent and
// then stays so.
ReferenceActDetails bridge_details(procedure_log::ReferenceActDetails details) {
  ReferenceActDetails out;
  out.code = std::move(details.code);
  out.label = std::move(details.label);
  out.short_label = std::move(details.short_label);
  out.kind = details.kind;
  out.chapters = std::move(details.chapters);
  out.start = bridge_date(details.start);
  out.end = bridge_day(details.end);
  out.sex = details.sex;
  out.reimbursement = details.reimbursement;
  out.prior_agreement = details.prior_agreement;
  out.grid = std::move(details.grid);
  out.activities = std::move(details.activities);
  out.incompatible = std::move(details.incompatible);
  out.companions = std::move(details.companions);
  out.versions.reserve(details.versions.size());
  // Not const, so that each version's label can be moved; the versions keep the core's order.
  for (procedure_log::ReferenceActVersion& version : details.versions) {
    out.versions.push_back(ReferenceActVersion{bridge_date(version.start), bridge_day(version.end),
                                               std::move(version.label), version.tariff});
  }
  return out;
}

}  // namespace

// The code is a named parameter and so is lent to the core as an lvalue, although it arrives as an
// rvalue. The other texts passed on in this file go the same way.
Expected<CatalogItem, CoreError> add_reference_act(std::string&& code) {
  return catalog::add_reference_act(code);
}
Expected<void, CoreError> delete_catalog_item(std::string&& id) {
  return catalog::delete_catalog_item(id);
}
// Kind, label and optional code are passed on as received; whether an item is found or added is
// decided by the core, and its answer is returned directly.
Expected<CatalogItem, CoreError> ensure_catalog_item(CatalogKind kind, std::string&& label,
                                                     std::optional<std::string>&& code) {
  return catalog::ensure_catalog_item(kind, label, code);
}
Expected<std::vector<ReferenceChapter>, CoreError> favorite_chapters(
    std::optional<CalendarDate>&& at) {
  return catalog::favorite_chapters(at);
}
// The info needs its dates converted, while the added, removed and relabelled values are taken as
// they are. Each move empties a different member of the core's result, so none of them disturbs
// another.
Expected<ReferenceImport, CoreError> import_reference(std::vector<Bytes>&& files) {
  auto imported = catalog::import_reference(files);
  if (!imported) return make_unexpected(std::move(imported).error());
  return ReferenceImport{bridge_info(std::move(imported->info)), imported->added,
                         std::move(imported->removed), std::move(imported->relabelled)};
}
// The archived flag and the ids are passed straight on, an empty id list included; no filtering
// takes place here.
Expected<std::vector<CatalogItem>, CoreError> list_catalog(CatalogKind kind, bool include_archived,
                                                           std::vector<std::string>&& ids) {
  return catalog::list_catalog(kind, include_archived, ids);
}
// Both ids are texts, so the compiler would not notice them swapped: the source comes first, the
// target second, in the signature and in the call.
Expected<std::uint32_t, CoreError> merge_catalog_items(std::string&& source_id,
                                                       std::string&& target_id) {
  return catalog::merge_catalog_items(source_id, target_id);
}
Expected<TagColor, CoreError> next_tag_color() { return catalog::next_tag_color(); }
// Tells a failure from an act that was not found: the first gives the core's error, the second a
// success with an empty optional.
Expected<std::optional<ReferenceActDetails>, CoreError> reference_act_details(
    std::string&& code, std::optional<CalendarDate>&& at) {
  auto details = catalog::reference_act_details(code, at);
  if (!details) return make_unexpected(std::move(details).error());
  if (!*details) return std::optional<ReferenceActDetails>();
  // The first star unwraps the result and the second the optional inside it. Both were tested
  // above, which is what makes the two dereferences valid.
  return std::optional<ReferenceActDetails>(bridge_details(std::move(**details)));
}
// Absence can occur on both sides: the chapter id and the date may be missing from the request,
// and the answer may hold no listing. All three cases are left to the core.
Expected<std::optional<ReferenceChapterListing>, CoreError> reference_chapter(
    std::optional<std::uint32_t>&& chapter_id, std::optional<CalendarDate>&& at) {
  return catalog::reference_chapter(chapter_id, at);
}
Expected<ReferenceInfo, CoreError> reference_info() {
  auto info = catalog::reference_info();
  if (!info) return make_unexpected(std::move(info).error());
  return bridge_info(std::move(*info));
}
// Answers with the info that the core returns from the reset, in the same form as reference_info,
// so a receiver can treat both answers alike.
Expected<ReferenceInfo, CoreError> reset_reference() {
  auto info = catalog::reset_reference();
  if (!info) return make_unexpected(std::move(info).error());
  return bridge_info(std::move(*info));
}
// The limit and the optional date reach the core exactly as sent; nothing is cut or given a
// default on the way.
Expected<std::vector<ReferenceAct>, CoreError> search_reference_acts(
    std::string&& query, std::uint32_t limit, std::optional<CalendarDate>&& at) {
  return catalog::search_reference_acts(query, limit, at);
}
// Names the item first and then the acts, as a whole list; the list goes to the core in one call,
// not act by act.
Expected<CatalogItem, CoreError> set_catalog_item_acts(std::string&& id,
                                                       std::vector<std::string>&& act_ids) {
  return catalog::set_catalog_item_acts(id, act_ids);
}
Expected<CatalogItem, CoreError> set_catalog_item_archived(std::string&& id, bool archived) {
  return catalog::set_catalog_item_archived(id, archived);
}
Expected<CatalogItem, CoreError> set_catalog_item_color(std::string&& id, TagColor color) {
  return catalog::set_catalog_item_color(id, color);
}
Expected<void, CoreError> set_chapter_favorite(std::uint32_t chapter_id, bool favorite) {
  return catalog::set_chapter_favorite(chapter_id, favorite);
}
// The id and the label are both texts, so keep them in this order. An absent code is passed on as
// absent, which is distinct from an empty text.
Expected<CatalogItem, CoreError> update_catalog_item(std::string&& id, std::string&& label,
                                                     std::optional<std::string>&& code) {
  return catalog::update_catalog_item(id, label, code);
}

}  // namespace tavrel::core::bridge::serve
