/*
 * Answers questions about the nomenclature by adding two things to the caller's arguments: a day,
 * today unless one is given, and the stored billing profile. Search, chapter view and act sheet
 * then pass straight to the reference and write nothing. The favourites keep chapter ids alone in
 * their own store, and the reference turns them into chapters on each read. Adoption is the one
 * path into the act catalog; it goes through ensure_catalog_value like other new items.
 */
#include "modules/procedure_log/application/catalog_reference.h"

#include <set>
#include <utility>

#include "modules/procedure_log/application/catalog_services.h"
#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/application/procedure_log_services.h"

namespace tavrel::core::procedure_log {

namespace {

// A failed read counts as no profile, so the nomenclature can still be browsed when the profile
// document cannot be read.
std::optional<BillingProfile> stored_profile(const ProcedureLogServices& services) {
  auto profile = services.stores.profile->billing_profile();
  return profile ? std::move(*profile) : std::nullopt;
}

CalendarDate query_date(const ProcedureLogServices& services, std::optional<CalendarDate> date) {
  return date ? *date : services.clock->today();
}

}  // namespace

std::vector<ReferenceAct> search_reference(const ProcedureLogServices& services,
                                           std::string_view query, std::size_t limit,
                                           std::optional<CalendarDate> date) {
  return services.reference->search_acts(query, limit, query_date(services, date),
                                         stored_profile(services));
}

std::optional<ReferenceChapterListing> reference_chapter_view(const ProcedureLogServices& services,
                                                              std::optional<std::uint32_t> chapter,
                                                              std::optional<CalendarDate> date) {
  return services.reference->chapter_listing(chapter, query_date(services, date),
                                             stored_profile(services));
}

std::optional<ReferenceActDetails> reference_act_sheet(const ProcedureLogServices& services,
                                                       std::string_view code,
                                                       std::optional<CalendarDate> date) {
  return services.reference->act_details(code, query_date(services, date),
                                         stored_profile(services));
}

Expected<std::vector<ReferenceChapter>, ProcedureLogError> favorite_chapter_ids(
    const ProcedureLogServices& services, std::optional<CalendarDate> date) {
  const CalendarDate day = query_date(services, date);
  // The ids come out of the set without duplicates. One the nomenclature lacks on that day is left
  // out of the answer but stays stored, so it can show again for another date.
  const std::set<std::uint32_t> stored = services.stores.favorites->favorite_chapters();
  return services.reference->chapters(std::vector<std::uint32_t>(stored.begin(), stored.end()),
                                      day);
}

Expected<void, ProcedureLogError> set_chapter_favorite(const ProcedureLogServices& services,
                                                       std::uint32_t chapter, bool favorite) {
  // Only marking is checked. A chapter that has left the nomenclature must still be removable from
  // the favourites.
  if (favorite &&
      !services.reference->chapter_listing(chapter, services.clock->today(), std::nullopt)) {
    return make_unexpected(ProcedureLogError(ProcedureLogError::Kind::kCatalogItemNotFound));
  }
  auto written = services.stores.favorites->set_favorite(chapter, favorite);
  if (!written) return make_unexpected(catalog_storage_failure(std::move(written).error()));
  return {};
}

Expected<CatalogItem, ProcedureLogError> adopt_reference_act(const ProcedureLogServices& services,
                                                             std::string_view code) {
  // No profile is passed because only the label and the code are used, not the tariff.
  auto act = services.reference->find_act(code, services.clock->today(), std::nullopt);
  if (!act)
    return make_unexpected(ProcedureLogError(ProcedureLogError::Kind::kCatalogItemNotFound));
  // The code stored is the one the nomenclature returns, not the text the caller typed.
  auto item = ensure_catalog_value(services, CatalogKind::codification, act->label, act->code);
  if (!item) return make_unexpected(std::move(item).error());
  return catalog_item_view(services, *item);
}

}  // namespace tavrel::core::procedure_log
