// The catalog screen's view of the nomenclature in use: the chapter tree,
// the act sheet and the act search at a date for the stored billing profile,
// the favourite chapters, and the adoption of a nomenclature act into the
// act catalog.
// Errors (ProcedureLogError kinds): kCatalogItemNotFound (an unknown chapter
// marked as favourite, an act code not in force today), kValidation
// (adoption), kStorage (a document failure).
// Thread rules: any worker thread; the date is read from the clock once per
// call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "expected/expected.h"
#include "modules/procedure_log/domain/calendar_date.h"
#include "modules/procedure_log/domain/catalog_item_record.h"
#include "modules/procedure_log/domain/reference_records.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// Each takes `date` or, without one, today, and the stored billing profile
// (none when it cannot be read).
std::vector<ReferenceAct> search_reference(const ProcedureLogServices& services,
                                           std::string_view query, std::size_t limit,
                                           std::optional<CalendarDate> date);
std::optional<ReferenceChapterListing> reference_chapter_view(const ProcedureLogServices& services,
                                                              std::optional<std::uint32_t> chapter,
                                                              std::optional<CalendarDate> date);
std::optional<ReferenceActDetails> reference_act_sheet(const ProcedureLogServices& services,
                                                       std::string_view code,
                                                       std::optional<CalendarDate> date);

// The favourite chapters that the nomenclature has at `date` (or today), in
// its own order.
Expected<std::vector<ReferenceChapter>, ProcedureLogError> favorite_chapter_ids(
    const ProcedureLogServices& services, std::optional<CalendarDate> date);

// Marking checks that the chapter exists today (kCatalogItemNotFound, nothing
// written); unmarking checks nothing.
Expected<void, ProcedureLogError> set_chapter_favorite(const ProcedureLogServices& services,
                                                       std::uint32_t chapter, bool favorite);

// The act of `code` in force today, ensured in the act catalog with the
// nomenclature's label and code (ensure_catalog_value), as a record.
Expected<CatalogItem, ProcedureLogError> adopt_reference_act(const ProcedureLogServices& services,
                                                             std::string_view code);

}  // namespace tavrel::core::procedure_log
