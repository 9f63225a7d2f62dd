// The read-only questions asked of the nomenclature in use: search, one act,
// an act's sheet, a chapter listing, chosen chapters, a profile's tariff grid
// and companion acts. Each answers from the LoadedReference it is given.
//
// Thread rules: any thread, any number at once; the nomenclature is
// immutable and its lazily built indexes are once-only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ccam/companions/companion_table.h"
#include "ccam/domain/nomenclature.h"
#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/reference_records.h"
#include "modules/procedure_log/infrastructure/ccam/loaded_reference.h"

namespace tavrel::core::procedure_log {

// The text of a shared label; empty when there is none.
std::string label_text(const ccam::SharedText& text);

// The label of a modifier letter: that of its rate `rate` (null without
// one), else the nomenclature's label of the letter, else empty.
std::string modifier_label(const ccam::Nomenclature& nomenclature, ccam::ModifierCode code,
                           const ccam::ModifierRate* rate);

// The companion table shipped inside the core, parsed once per process on
// first use. Stops the process with "the bundled companions are valid" and
// the diagnostic when it does not parse.
const ccam::CompanionTable& shipped_companion_table();

// The grid in force at `date` for the profile's practitioner context, or
// none.
std::optional<std::uint16_t> profile_grid(const ccam::Nomenclature& nomenclature,
                                          const BillingProfile& profile, ccam::Date date);

// The grid's label from the grid table, white space runs made one space and
// trimmed; the number in decimal when the table has none.
TariffGrid tariff_grid_of(const ccam::Nomenclature& nomenclature, std::uint16_t grid);

// The price of `version` in `grid`: activity 4 for an anaesthetist and 1
// otherwise (else the first activity), its phase 0 (else its first phase),
// that phase's amount in the grid; none when a step finds nothing.
std::optional<std::int64_t> version_price(const ccam::ActVersion& version, std::uint16_t grid,
                                          bool anesthesia);

std::vector<ReferenceAct> search_reference_acts(const LoadedReference& reference,
                                                std::string_view query, std::size_t limit,
                                                ccam::Date date,
                                                const std::optional<BillingProfile>& profile);

std::optional<ReferenceAct> find_reference_act(const LoadedReference& reference,
                                               std::string_view code, ccam::Date date,
                                               const std::optional<BillingProfile>& profile);

std::optional<ReferenceActDetails> reference_act_details(
    const LoadedReference& reference, std::string_view code, ccam::Date date,
    const std::optional<BillingProfile>& profile);

std::optional<ReferenceChapterListing> reference_chapter_listing(
    const LoadedReference& reference, std::optional<std::uint32_t> id, ccam::Date date,
    const std::optional<BillingProfile>& profile);

std::vector<ReferenceChapter> reference_chapters(const LoadedReference& reference,
                                                 const std::vector<std::uint32_t>& ids,
                                                 ccam::Date date);

std::optional<TariffGrid> reference_tariff_grid(const LoadedReference& reference,
                                                const BillingProfile& profile, ccam::Date date);

std::vector<CompanionAct> reference_companions(const LoadedReference& reference,
                                               const std::vector<std::string>& codes,
                                               ccam::Date date);

}  // namespace tavrel::core::procedure_log
