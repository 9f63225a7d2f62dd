/*
 * Prices the acts of a log entry or of a free simulation, and proposes companion acts that neither
 * already holds. For an entry, the stored catalogs and profile are loaded, the acts priced, and
 * the total withheld when nothing could be priced. A simulation settles the profile and the sides
 * first, has the reference price all acts together, then sums the billable lines and derives one
 * verdict from the issues. Companions come last on both paths, because they leave out the
 * suggestions that pricing put on the lines.
 */
#include "modules/procedure_log/application/billing_quote.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/application/procedure_pricing.h"
#include "modules/procedure_log/domain/act_codes.h"
#include "modules/procedure_log/domain/money.h"
#include "modules/procedure_log/domain/paired_sides.h"

namespace tavrel::core::procedure_log {
namespace {

// The code compared with the nomenclature's: normalised when it is an act
// code, else as given.
std::string comparable_code(const std::string& code) {
  return normalize_act_code(code).value_or(code);
}

// `companions` without those whose code is in `excluded`, order kept.
std::vector<CompanionAct> without_codes(std::vector<CompanionAct> companions,
                                        const std::set<std::string>& excluded) {
  // The companion's code is compared as it stands, while the excluded codes went through
  // comparable_code. The match thus relies on the reference giving its codes in normalised form.
  std::erase_if(companions, [&](const CompanionAct& act) { return excluded.contains(act.code); });
  return companions;
}

// Keeps an act already suggested on a line from being proposed a second time as a companion.
void add_suggested(std::set<std::string>& codes, const PricingLine& line) {
  for (const ActSuggestion& suggestion : line.suggestions) {
    codes.insert(comparable_code(suggestion.code));
  }
}

// The side to price each act with, in act order; the caller indexes the result by act. Unless the
// request is bilateral, all sides are empty and those given in the codings are not read.
std::vector<std::optional<LimbSide>> simulation_sides(const SimulationRequest& request) {
  if (!request.bilateral) return std::vector<std::optional<LimbSide>>(request.acts.size());
  std::unordered_map<std::string, std::size_t> numbers;
  std::vector<std::size_t> groups;
  std::vector<std::optional<LimbSide>> given;
  for (const SimulatedAct& act : request.acts) {
    // Numbers each distinct code by first appearance. emplace leaves an existing code alone and
    // returns its number, so codes A, B, A give groups 0, 1, 0, and two spellings of one act code
    // share a group.
    groups.push_back(numbers.emplace(comparable_code(act.code), numbers.size()).first->second);
    given.push_back(act.coding.side);
  }
  return paired_sides(groups, given);
}

// A profile in the request wins, and the store is then not read. An empty result means that no
// profile is stored, which the simulation accepts; only a storage failure is an error.
Expected<std::optional<BillingProfile>, ProcedureLogError> simulation_profile(
    const ProcedureLogServices& services, const SimulationRequest& request) {
  if (request.profile) return request.profile;
  auto stored = services.stores.profile->billing_profile();
  if (!stored) return make_unexpected(catalog_storage_failure(std::move(stored).error()));
  return *stored;
}

}  // namespace

Expected<EntryPricing, ProcedureLogError> quote_entry(const ProcedureLogServices& services,
                                                      const EntryContent& content) {
  auto inputs = load_pricing_inputs(services);
  if (!inputs) return make_unexpected(std::move(inputs).error());
  EntryPricing pricing = price_entry_acts(
      PricingContext{inputs->catalogs, *services.reference, inputs->profile}, content);
  // Replaces the computed total, so that an entry whose acts all lack a price shows no amount
  // rather than a sum.
  pricing.total = quote_total(pricing);
  return pricing;
}

// One line with a base amount is enough to keep the total. The test for no lines is needed because
// none_of is true on an empty range: an entry without acts keeps the total it was given.
std::optional<std::int64_t> quote_total(const EntryPricing& pricing) {
  const bool none_priced =
      !pricing.lines.empty() &&
      std::none_of(pricing.lines.begin(), pricing.lines.end(),
                   [](const EntryLine& line) { return line.priced.base_amount.has_value(); });
  if (none_priced) return std::nullopt;
  return pricing.total;
}

std::vector<CompanionAct> quote_companions(const ProcedureLogServices& services,
                                           const EntryContent& content,
                                           const EntryPricing& pricing) {
  std::vector<std::string> codes;
  std::set<std::string> excluded;
  for (const EntryLine& line : pricing.lines) {
    // A line without a code has nothing to look up or exclude, and its suggestions are skipped
    // with it.
    if (!line.code) continue;
    codes.push_back(*line.code);
    excluded.insert(comparable_code(*line.code));
    add_suggested(excluded, line.priced);
  }
  // Acts the user has dismissed on this entry stay out, even when the reference still pairs them
  // with a listed code.
  for (const std::string& dismissed : content.dismissed_suggestions) {
    excluded.insert(comparable_code(dismissed));
  }
  return without_codes(services.reference->companions(codes, content.surgery_date), excluded);
}

// The simulation's counterpart of quote_companions: each line has a code, and there is no list of
// dismissed suggestions to honour.
std::vector<CompanionAct> suggest_unlisted_companions(const std::vector<SimulationLine>& lines,
                                                      const CcamReference& reference,
                                                      CalendarDate date) {
  std::vector<std::string> codes;
  std::set<std::string> excluded;
  for (const SimulationLine& line : lines) {
    codes.push_back(line.code);
    excluded.insert(comparable_code(line.code));
    add_suggested(excluded, line.priced);
  }
  return without_codes(reference.companions(codes, date), excluded);
}

Expected<SimulationResult, ProcedureLogError> simulate_coding(const ProcedureLogServices& services,
                                                              const SimulationRequest& request) {
  // Tested before the profile is read or the reference asked, so an oversized request costs no
  // work.
  if (request.acts.size() > kMaxSimulatedActs) {
    return make_unexpected(ProcedureLogError::validation(ValidationError::kTooManyActs));
  }
  auto profile = simulation_profile(services, request);
  if (!profile) return make_unexpected(std::move(profile).error());
  const std::vector<std::optional<LimbSide>> sides = simulation_sides(request);
  const CcamReference& reference = *services.reference;

  SimulationResult out;
  out.lines.reserve(request.acts.size());
  for (std::size_t i = 0; i < request.acts.size(); ++i) {
    // Line i stands for act i from here on; the loops below rely on that to match sides and
    // prices. The priced part starts blank.
    out.lines.push_back(SimulationLine{{}, request.acts[i].code, sides[i]});
  }
  // Without a profile nothing can be priced. The lines only tell whether the reference knows the
  // code at that date, with its label and kind, and the total is left unset by this branch.
  if (!*profile) {
    for (SimulationLine& line : out.lines) {
      const auto act = reference.find_act(line.code, request.date, std::nullopt);
      line.priced.in_reference = act.has_value();
      if (act) {
        line.priced.label = act->label;
        line.priced.kind = act->kind;
      }
    }
    out.issues.push_back(PricingIssue{BillingIssueKind::profileMissing, {}, {}, {}, {}});
  } else {
    PricingRequest priced;
    priced.profile = **profile;
    priced.date = request.date;
    priced.birth_date = request.birth_date;
    priced.sex = request.sex;
    for (std::size_t i = 0; i < request.acts.size(); ++i) {
      const CodedAct& coding = request.acts[i].coding;
      PricingAct act;
      act.code = request.acts[i].code;
      act.modifiers = coding.modifiers;
      act.activity = coding.activity;
      act.phase = coding.phase;
      if (coding.association) act.association = static_cast<std::uint8_t>(*coding.association);
      act.side = sides[i];
      priced.acts.push_back(std::move(act));
    }
    PricingResult result = reference.price_acts(priced);
    std::int64_t total = 0;
    // Bounded by both lists: should the reference return fewer lines, the remaining ones keep
    // their blank pricing.
    for (std::size_t i = 0; i < out.lines.size() && i < result.lines.size(); ++i) {
      out.lines[i].priced = std::move(result.lines[i]);
      // A line that is not billable keeps its amounts but stays out of the sum: final amounts of
      // 5000, 2000 (not billable) and 3000 cents give 8000.
      if (out.lines[i].priced.billable) {
        total = add_cents(total, out.lines[i].priced.final_amount);
      }
    }
    // Set even when no line is billable, and then 0, unlike quote_total, which can give none.
    out.total = total;
    out.issues = std::move(result.issues);
    out.grid = std::move(result.grid);
  }
  out.verdict = coding_verdict(out.issues);
  // The largest verdict wins, whether it comes from the request as a whole or from a single line,
  // so the result depends on the order of the verdict values. The missing-profile issue added
  // above counts too.
  for (const SimulationLine& line : out.lines) {
    out.verdict = std::max(out.verdict, coding_verdict(line.priced.issues));
  }
  out.companions = suggest_unlisted_companions(out.lines, reference, request.date);
  return out;
}

}  // namespace tavrel::core::procedure_log
