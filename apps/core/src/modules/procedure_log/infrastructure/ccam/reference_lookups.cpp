/*
 * Answers searches, act details, chapter listings and companion suggestions from a loaded
 * nomenclature, as records holding their own copies of the texts. The lookups work at a given
 * date, and an act is found through its version in force then. For a price, the billing profile is
 * first turned into a tariff grid, whose amount is then read from one phase of one activity; when
 * a step finds nothing, the price stays empty and the act is still returned. Nothing is kept
 * between calls except the companion table, which is loaded at first use.
 */
#include "modules/procedure_log/infrastructure/ccam/reference_lookups.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <utility>

#include "ccam/companions/companions_for.h"
#include "ccam/queries/act_queries.h"
#include "ccam/queries/billing_profile.h"
#include "ccam/queries/chapters.h"
#include "ccam/queries/incompatibility.h"
#include "ccam/search/act_search.h"
#include "foundation/text/clean_text.h"
#include "modules/procedure_log/infrastructure/ccam/ccam_conversions.h"

namespace tavrel::core::procedure_log {
namespace {

using ChapterCounts = std::map<std::uint32_t, std::uint64_t>;

bool is_anesthetist(const BillingProfile& profile) {
  return profile.specialty == Specialty::anesthesia;
}

// Returns a pointer into `activity`, or null when no phase has that number; the caller chooses the
// fallback.
const ccam::Phase* find_phase(const ccam::Activity& activity, std::uint8_t number) {
  for (const ccam::Phase& phase : activity.phases) {
    if (phase.code.value() == number) return &phase;
  }
  return nullptr;
}

// The binary search relies on the tariffs being sorted by ascending grid. It stops at the first
// entry not below the wanted grid, so the equality test is needed: with grids 1, 3 and 5, a search
// for 4 stops at 5 and must give none.
std::optional<std::int64_t> phase_amount(const ccam::Phase& phase, std::uint16_t grid) {
  const auto it = std::lower_bound(
      phase.tariffs.begin(), phase.tariffs.end(), grid,
      [](const ccam::PhaseTariff& tariff, std::uint16_t code) { return tariff.grid < code; });
  if (it == phase.tariffs.end() || it->grid != grid) return std::nullopt;
  return it->amount;
}

// The profile's price of `version` at `date`, or none.
std::optional<std::int64_t> profile_price(const ccam::Nomenclature& nomenclature,
                                          const ccam::ActVersion& version,
                                          const std::optional<BillingProfile>& profile,
                                          ccam::Date date) {
  // A missing profile, a profile without a grid at this date and a version without an amount in
  // that grid all give the same empty price; callers cannot tell them apart.
  if (!profile) return std::nullopt;
  const std::optional<std::uint16_t> grid = profile_grid(nomenclature, *profile, date);
  if (!grid) return std::nullopt;
  return version_price(version, *grid, is_anesthetist(*profile));
}

// A chapter missing from the map counts as zero, which the chapter lists below use to leave it
// out. Larger counts stop at the 32-bit maximum instead of wrapping.
std::uint32_t count_of(const ChapterCounts& counts, std::uint32_t id) {
  const auto it = counts.find(id);
  if (it == counts.end()) return 0;
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(it->second, std::numeric_limits<std::uint32_t>::max()));
}

ReferenceChapter chapter_record(const ccam::Chapter& chapter, const ChapterCounts& counts) {
  return ReferenceChapter{chapter.id, chapter.code, label_text(chapter.label),
                          count_of(counts, chapter.id)};
}

// The code comes from the act, while label, kind and chapters come from `version`, so the caller
// must pass a version of that same act. The date serves only to find the price.
ReferenceAct reference_act_item(const ccam::Nomenclature& nomenclature, const ccam::Act& act,
                                const ccam::ActVersion& version,
                                const std::optional<BillingProfile>& profile, ccam::Date date) {
  ReferenceAct item;
  item.code = ccam::act_code_text(act.code);
  item.label = label_text(version.label);
  item.kind = from_ccam(version.kind);
  for (const ccam::Chapter* chapter : ccam::version_chapter_path(nomenclature, version)) {
    item.chapters.push_back(label_text(chapter->label));
  }
  item.tariff = profile_price(nomenclature, version, profile, date);
  return item;
}

// The codes sorted, each once, kept when in force at `date`, with their
// labels there.
std::vector<ReferenceActSummary> summaries_in_force(const ccam::Nomenclature& nomenclature,
                                                    std::vector<ccam::ActCode> codes,
                                                    ccam::Date date) {
  // Sorting comes first because std::unique removes only neighbouring duplicates: B, A, B becomes
  // A, B, B and then A, B.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  std::vector<ReferenceActSummary> out;
  for (const ccam::ActCode& code : codes) {
    const ccam::ActVersion* version = nomenclature.act_at(code, date);
    if (version != nullptr) out.push_back({ccam::act_code_text(code), label_text(version->label)});
  }
  return out;
}

// `grid` is the grid in force, or null without one.
ReferenceActivity activity_record(const ccam::Nomenclature& nomenclature,
                                  const ccam::Activity& activity, ccam::Date date,
                                  const std::uint16_t* grid) {
  ReferenceActivity out;
  out.number = activity.code.value();
  for (const ccam::Phase& phase : activity.phases) {
    ReferencePhase item;
    item.number = phase.code.value();
    item.min_age = phase.min_age;
    item.max_age = phase.max_age;
    // The phase's own tariff needs a grid in force, but the list of grid tariffs below is filled
    // in either case, so prices can be shown without a profile.
    if (grid != nullptr) item.tariff = phase_amount(phase, *grid);
    for (const ccam::PhaseTariff& tariff : phase.tariffs) {
      item.grid_tariffs.push_back(
          GridTariff{tariff_grid_of(nomenclature, tariff.grid), tariff.amount});
    }
    out.phases.push_back(std::move(item));
  }
  // Going through the bit positions 0 to 35 lists the activity's modifiers in bit order. A
  // modifier without a rate is listed too, with its rate and amount left unset.
  for (unsigned bit = 0; bit < 36; ++bit) {
    const ccam::ModifierCode code = ccam::ModifierCode::from_bit(bit);
    if (!activity.modifiers.contains(code)) continue;
    // Without a grid the rate stays null, and modifier_label then takes the nomenclature's general
    // label for the modifier.
    const ccam::ModifierRate* rate =
        grid != nullptr ? ccam::modifier_rate_at(nomenclature, code, *grid, date) : nullptr;
    ReferenceModifier item;
    item.letter = std::string(1, code.value());
    item.label = modifier_label(nomenclature, code, rate);
    if (rate != nullptr) {
      item.rate = rate->rate;
      item.amount = rate->amount;
    }
    out.modifiers.push_back(std::move(item));
  }
  // Only the codes of the associated acts are collected; summaries_in_force then drops repeats and
  // acts without a version at `date`.
  std::vector<ccam::ActCode> complements;
  for (const ccam::AssociatedAct& associated : activity.associated_acts) {
    complements.push_back(associated.act);
  }
  out.complements = summaries_in_force(nomenclature, std::move(complements), date);
  return out;
}

std::vector<CompanionAct> companions_of(const ccam::Nomenclature& nomenclature,
                                        const std::vector<ccam::ActCode>& codes, ccam::Date date) {
  std::vector<CompanionAct> out;
  for (const ccam::CompanionSuggestion& suggestion :
       ccam::companions_for(nomenclature, shipped_companion_table(), codes, date)) {
    const ccam::ActVersion* version = nomenclature.act_at(suggestion.code, date);
    // A suggestion without a version in force is skipped, since its label would be read through a
    // null pointer. The others keep the order in which the library returned them.
    if (version == nullptr) continue;
    out.push_back(CompanionAct{ccam::act_code_text(suggestion.code), label_text(version->label),
                               suggestion.frequency, suggestion.conflicting});
  }
  return out;
}

// The act of `code` (trimmed, letters upper-cased) and its version in force
// at `date`; none when the text is no code, the act is unknown or no version
// is in force.
std::optional<std::pair<const ccam::Act*, const ccam::ActVersion*>> act_in_force(
    const ccam::Nomenclature& nomenclature, std::string_view code, ccam::Date date) {
  // The steps run from text to code to act to version, and the first one that fails ends the
  // lookup. The result holds pointers, not copies, so the nomenclature must outlive its use.
  const auto parsed = ccam::parse_act_code(code);
  if (!parsed) return std::nullopt;
  const ccam::Act* act = nomenclature.find_act(*parsed);
  if (act == nullptr) return std::nullopt;
  const ccam::ActVersion* version = act->version_at(date);
  if (version == nullptr) return std::nullopt;
  return std::make_pair(act, version);
}

}  // namespace

// A null shared text becomes an empty string. The returned string is a copy, so it stays valid
// after the nomenclature is freed.
std::string label_text(const ccam::SharedText& text) {
  return text ? std::string(*text) : std::string();
}

// The label of the rate takes precedence over the general one. A rate with a null label gives an
// empty text; the general labels are looked up only when there is no rate at all.
std::string modifier_label(const ccam::Nomenclature& nomenclature, ccam::ModifierCode code,
                           const ccam::ModifierRate* rate) {
  if (rate != nullptr) return label_text(rate->label);
  const auto& labels = nomenclature.labels().modifier_labels;
  const auto it = labels.find(code);
  return it == labels.end() ? std::string() : label_text(it->second);
}

const ccam::CompanionTable& shipped_companion_table() {
  // Never destroyed: calls still running on the bridge's workers when the
  // process exits read it after the static destructors have run.
  static const ccam::CompanionTable* const table = [] {
    // The initialiser of a function-local static runs once, even when several threads arrive
    // together; the others wait for it. A table that fails to load ends the process, because the
    // function returns a reference and has no way to report an error.
    auto parsed = ccam::load_companion_table();
    if (!parsed) {
      const std::string diagnostic = parsed.error().diagnostic();
      // The length is passed along with the pointer so that printing does not depend on a
      // terminating zero.
      std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(ccam::kBundledCompanionsInvalid.size()),
                   ccam::kBundledCompanionsInvalid.data(), diagnostic.c_str());
      std::abort();
    }
    return new ccam::CompanionTable(std::move(*parsed));
  }();
  return *table;
}

// Works in two steps, either of which can give none: the profile is mapped to a practitioner
// context, and the context to the grid in force at `date`. The same profile can thus lead to
// different grids at different dates.
std::optional<std::uint16_t> profile_grid(const ccam::Nomenclature& nomenclature,
                                          const BillingProfile& profile, ccam::Date date) {
  const std::optional<std::uint16_t> context = ccam::practitioner_context(to_ccam(profile));
  if (!context) return std::nullopt;
  return ccam::grid_in_force(nomenclature, *context, date);
}

TariffGrid tariff_grid_of(const ccam::Nomenclature& nomenclature, std::uint16_t grid) {
  const auto& labels = nomenclature.labels().grid_labels;
  const auto it = labels.find(grid);
  // A grid without a label entry shows its code as text. An entry that clean_text reduces to
  // nothing gives an empty label instead, without falling back to the code.
  if (it == labels.end()) return TariffGrid{grid, ccam::grid_code_text(grid)};
  return TariffGrid{grid, clean_text(label_text(it->second)).value_or(std::string())};
}

// Prices one activity and one phase, without adding up several. Activity 4 is preferred for
// anesthesia and 1 otherwise, then the first one listed; within it phase 0 is preferred, then the
// first one. For example, with `anesthesia` set and a version holding only activity 1, the price
// is that of activity 1. The grid has no such fallback: if the chosen phase lacks it, the result
// is none.
std::optional<std::int64_t> version_price(const ccam::ActVersion& version, std::uint16_t grid,
                                          bool anesthesia) {
  // This test must precede the fallback below, since front() on an empty vector is undefined.
  if (version.activities.empty()) return std::nullopt;
  const ccam::Activity* activity =
      ccam::find_activity(version, *ccam::activity_code(anesthesia ? 4 : 1));
  if (activity == nullptr) activity = &version.activities.front();
  const ccam::Phase* phase = find_phase(*activity, 0);
  if (phase == nullptr) {
    if (activity->phases.empty()) return std::nullopt;
    phase = &activity->phases.front();
  }
  return phase_amount(*phase, grid);
}

std::vector<ReferenceAct> search_reference_acts(const LoadedReference& reference,
                                                std::string_view query, std::size_t limit,
                                                ccam::Date date,
                                                const std::optional<BillingProfile>& profile) {
  std::vector<ReferenceAct> out;
  if (limit == 0) return out;
  const ccam::Nomenclature& nomenclature = reference.nomenclature;
  for (const ccam::SearchResult& hit : ccam::search(nomenclature, query, limit, date)) {
    // Hits without an act or a version are skipped and not replaced, so the result can hold fewer
    // than `limit` acts. The order of the search is kept.
    if (hit.act == nullptr || hit.version == nullptr) continue;
    out.push_back(reference_act_item(nomenclature, *hit.act, *hit.version, profile, date));
  }
  return out;
}

std::optional<ReferenceAct> find_reference_act(const LoadedReference& reference,
                                               std::string_view code, ccam::Date date,
                                               const std::optional<BillingProfile>& profile) {
  const ccam::Nomenclature& nomenclature = reference.nomenclature;
  const auto found = act_in_force(nomenclature, code, date);
  if (!found) return std::nullopt;
  return reference_act_item(nomenclature, *found->first, *found->second, profile, date);
}

std::optional<ReferenceActDetails> reference_act_details(
    const LoadedReference& reference, std::string_view code, ccam::Date date,
    const std::optional<BillingProfile>& profile) {
  const ccam::Nomenclature& nomenclature = reference.nomenclature;
  const auto found = act_in_force(nomenclature, code, date);
  if (!found) return std::nullopt;
  const ccam::Act* act = found->first;
  const ccam::ActVersion* version = found->second;

  // The grid and the chapter counts are worked out once here and reused for all activities and
  // chapters below.
  const std::optional<std::uint16_t> grid =
      profile ? profile_grid(nomenclature, *profile, date) : std::nullopt;
  const ChapterCounts counts = ccam::act_counts_by_chapter(nomenclature, date);

  ReferenceActDetails out;
  out.code = ccam::act_code_text(act->code);
  out.label = label_text(version->label);
  out.short_label = label_text(version->short_label);
  out.kind = from_ccam(version->kind);
  for (const ccam::Chapter* chapter : ccam::version_chapter_path(nomenclature, *version)) {
    out.chapters.push_back(chapter_record(*chapter, counts));
  }
  out.start = version->start;
  out.end = version->end;
  if (version->sex) out.sex = from_ccam(*version->sex);
  out.reimbursement = from_ccam(version->reimbursement);
  out.prior_agreement = version->prior_agreement;
  if (grid) out.grid = tariff_grid_of(nomenclature, *grid);
  for (const ccam::Activity& activity : version->activities) {
    // Passes the address of the value inside `grid`, or null without one; the pointer stays valid
    // because `grid` lives until the function returns.
    out.activities.push_back(
        activity_record(nomenclature, activity, date, grid ? &*grid : nullptr));
  }
  const auto linked = ccam::incompatible_acts_of(nomenclature, act->code);
  out.incompatible = summaries_in_force(
      nomenclature, std::vector<ccam::ActCode>(linked.begin(), linked.end()), date);
  out.companions = companions_of(nomenclature, {act->code}, date);
  for (const ccam::ActVersion& each : act->versions) {
    // Each version is priced at its own start, not at the requested date, but no earlier than the
    // start of the history. With a history from 2005, a version starting in 2000 is priced at 2005
    // and one starting in 2010 at 2010.
    const ccam::Date priced_at = std::max(each.start, nomenclature.history_start());
    out.versions.push_back(
        ReferenceActVersion{each.start, each.end, label_text(each.label),
                            profile_price(nomenclature, each, profile, priced_at)});
  }
  return out;
}

std::optional<ReferenceChapterListing> reference_chapter_listing(
    const LoadedReference& reference, std::optional<std::uint32_t> id, ccam::Date date,
    const std::optional<BillingProfile>& profile) {
  const ccam::Nomenclature& nomenclature = reference.nomenclature;
  // An unknown chapter gives none, whereas a known chapter without acts gives a listing whose
  // children and acts are empty.
  if (id && ccam::find_chapter(nomenclature, *id) == nullptr) return std::nullopt;
  const ChapterCounts counts = ccam::act_counts_by_chapter(nomenclature, date);

  ReferenceChapterListing out;
  for (const ccam::Chapter* child : ccam::child_chapters(nomenclature.chapters(), id)) {
    // Chapters without an act counted at `date` are left out, so the same chapter can appear at
    // one date and not at another.
    if (count_of(counts, child->id) == 0) continue;
    out.children.push_back(chapter_record(*child, counts));
  }
  // Without an id only the child chapters are filled; path and acts stay empty. Below this line
  // `id` holds a value.
  if (!id) return out;
  for (const ccam::Chapter* chapter : ccam::chapter_path(nomenclature.chapters(), *id)) {
    out.path.push_back(chapter_record(*chapter, counts));
  }
  for (const ccam::Act& act : nomenclature.acts()) {
    const ccam::ActVersion* version = act.version_at(date);
    // The chapter compared is that of the version in force, so an act whose versions sit in
    // different chapters is listed where it stands at `date`. Acts placed directly in a subchapter
    // are not included.
    if (version == nullptr || version->chapter != id) continue;
    out.acts.push_back(reference_act_item(nomenclature, act, *version, profile, date));
  }
  return out;
}

std::vector<ReferenceChapter> reference_chapters(const LoadedReference& reference,
                                                 const std::vector<std::uint32_t>& ids,
                                                 ccam::Date date) {
  std::vector<ReferenceChapter> out;
  // Returning early spares the count over the whole nomenclature when there is nothing to look up.
  if (ids.empty()) return out;
  const ccam::Nomenclature& nomenclature = reference.nomenclature;
  const ChapterCounts counts = ccam::act_counts_by_chapter(nomenclature, date);
  for (const ccam::Chapter* chapter : ccam::chapters_by_ids(nomenclature.chapters(), ids)) {
    // Requested chapters with no act at `date` are dropped, so the result can be shorter than
    // `ids` and must not be matched to it by position.
    if (count_of(counts, chapter->id) == 0) continue;
    out.push_back(chapter_record(*chapter, counts));
  }
  return out;
}

std::optional<TariffGrid> reference_tariff_grid(const LoadedReference& reference,
                                                const BillingProfile& profile, ccam::Date date) {
  const std::optional<std::uint16_t> grid = profile_grid(reference.nomenclature, profile, date);
  if (!grid) return std::nullopt;
  return tariff_grid_of(reference.nomenclature, *grid);
}

std::vector<CompanionAct> reference_companions(const LoadedReference& reference,
                                               const std::vector<std::string>& codes,
                                               ccam::Date date) {
  std::vector<ccam::ActCode> parsed;
  for (const std::string& text : codes) {
    // Texts that are not act codes are skipped without an error, and the suggestions rest on the
    // remaining codes. Whether those acts are in force is not checked here.
    if (auto code = ccam::parse_act_code(text)) parsed.push_back(*code);
  }
  return companions_of(reference.nomenclature, parsed, date);
}

}  // namespace tavrel::core::procedure_log
