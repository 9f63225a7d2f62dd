/*
 * Checks that need the whole claim, not one line. They read the resolutions and the charges left
 * after modifier filtering, so unresolved acts and refused modifiers play no part. Findings go to
 * the sink as claim issues, except that a complementary act without a main act is reported on its
 * own line. Pairs are always put in ascending order first, because the lookups and the issues both
 * expect the smaller member first.
 */
#include "ccam/billing/claim_checks.h"

#include <algorithm>
#include <map>
#include <set>

namespace ccam {

// Permission must be explicit: an unknown pair, or one with no span in force, is refused.
bool modifier_pair_permitted(const Nomenclature& nomenclature, ModifierCode a, ModifierCode b,
                             const Date& date) {
  const auto& combinations = nomenclature.rules().modifier_combinations;
  const auto it = combinations.find(ModifierPairKey{a, b});
  if (it == combinations.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(),
                     [&](const DateSpan& span) { return is_in_force(span, date); });
}

// A missing flag, or none in force, means the modifier may be repeated.
bool once_per_claim(const Nomenclature& nomenclature, ModifierCode modifier, const Date& date) {
  const auto& flags = nomenclature.rules().modifier_once_per_claim;
  const auto it = flags.find(modifier);
  if (it == flags.end()) return false;
  const DatedValue<std::uint8_t>* flag = find_in_force(it->second, date);
  return flag != nullptr && flag->value == 1;
}

void check_incompatible_acts(const ClaimContext& context, ClaimSink& sink) {
  std::vector<ActCode> codes;
  for (std::size_t i = 0; i < context.resolutions.size(); ++i) {
    if (context.resolutions[i].resolved()) codes.push_back(context.input.acts[i].code);
  }
  // Sorting gives each pair in the order its key needs, and removing repeats means that an act
  // coded twice raises a conflict only once. Acts without a tariff take part, since they did
  // resolve.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  const auto& pairs = context.nomenclature.incompatible_acts();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    for (std::size_t j = i + 1; j < codes.size(); ++j) {
      if (pairs.contains(ActCodePair{codes[i], codes[j]})) {
        sink.claim_issues.push_back(CodingIssue::incompatible_acts(codes[i], codes[j]));
      }
    }
  }
}

void check_once_per_claim_modifiers(const ClaimContext& context, ClaimSink& sink) {
  // Charges hold each modifier of a line once, so counting charges counts
  // lines.
  std::map<ModifierCode, std::size_t> lines_per_modifier;
  for (const PricedLine& line : context.lines) {
    for (const ModifierCharge& charge : line.charges) ++lines_per_modifier[charge.code];
  }
  for (const auto& [modifier, count] : lines_per_modifier) {
    // One issue per modifier however many lines carry it, in modifier order because the map is
    // sorted.
    if (count >= 2 && once_per_claim(context.nomenclature, modifier, context.input.date)) {
      sink.claim_issues.push_back(
          CodingIssue::modifier(BillingIssueKind::kModifierOncePerClaim, modifier));
    }
  }
}

// Compares different modifiers on different lines, limited to those flagged once per claim. Pairs
// within a line were tested when its modifiers were applied, and the same modifier on two lines
// belongs to the check above.
void check_modifiers_across_acts(const ClaimContext& context, ClaimSink& sink) {
  std::vector<std::pair<std::size_t, ModifierCode>> entries;
  for (std::size_t i = 0; i < context.lines.size(); ++i) {
    for (const ModifierCharge& charge : context.lines[i].charges) {
      if (once_per_claim(context.nomenclature, charge.code, context.input.date)) {
        entries.emplace_back(i, charge.code);
      }
    }
  }
  std::set<ModifierPairKey> raised;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    for (std::size_t j = i + 1; j < entries.size(); ++j) {
      if (entries[i].first == entries[j].first || entries[i].second == entries[j].second) {
        continue;
      }
      const ModifierCode a = std::min(entries[i].second, entries[j].second);
      const ModifierCode b = std::max(entries[i].second, entries[j].second);
      if (modifier_pair_permitted(context.nomenclature, a, b, context.input.date)) continue;
      if (raised.insert(ModifierPairKey{a, b}).second) {
        sink.claim_issues.push_back(CodingIssue::incompatible_modifiers(a, b));
      }
    }
  }
}

void check_complementary_acts(const ClaimContext& context, ClaimSink& sink) {
  const auto& resolutions = context.resolutions;
  for (std::size_t i = 0; i < resolutions.size(); ++i) {
    const ActResolution& act = resolutions[i];
    if (!act.resolved() || act.version->kind != ActKind::kComplementary) continue;
    // The match needs both the act code and its chosen activity, so the same act under another
    // activity is not admitted.
    const AssociatedAct wanted{context.input.acts[i].code, act.activity->code};
    bool admitted = false;
    for (std::size_t j = 0; j < resolutions.size() && !admitted; ++j) {
      const ActResolution& main = resolutions[j];
      // A complementary act cannot serve as the main act of another, and a main act must itself
      // have resolved.
      if (j == i || !main.resolved() || main.version->kind == ActKind::kComplementary) continue;
      const auto& associated = main.activity->associated_acts;
      admitted = std::find(associated.begin(), associated.end(), wanted) != associated.end();
    }
    if (!admitted) {
      sink.line_issues.emplace_back(i,
                                    CodingIssue::of(BillingIssueKind::kComplementaryWithoutMain));
    }
  }
}

}  // namespace ccam
