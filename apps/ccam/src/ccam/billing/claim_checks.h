// The four claim checks of a priced set of acts, run in a fixed order after
// every line is priced: incompatible acts, once-per-claim modifiers,
// modifiers across acts, complementary acts without a main act.
//
// Thread rules: pure functions over the context; the sink belongs to one
// pricing.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "ccam/billing/billing_input.h"
#include "ccam/billing/coding_issue.h"
#include "ccam/billing/pricing_result.h"
#include "ccam/domain/nomenclature.h"

namespace ccam {

// How one act resolved: its version and activity, or nulls when it did not
// get through the choice of its phase.
struct ActResolution {
  const ActVersion* version = nullptr;
  const Activity* activity = nullptr;

  bool resolved() const { return version != nullptr; }
};

// What a claim check reads. Borrowed for the duration of the checks.
struct ClaimContext {
  const Nomenclature& nomenclature;
  const BillingInput& input;
  // One per input act.
  const std::vector<ActResolution>& resolutions;
  const std::vector<PricedLine>& lines;
};

// Where a claim check writes: claim issues, and line issues as (line index,
// issue), each in the order raised.
struct ClaimSink {
  std::vector<CodingIssue> claim_issues;
  std::vector<std::pair<std::size_t, CodingIssue>> line_issues;
};

using ClaimCheck = void (*)(const ClaimContext&, ClaimSink&);

void check_incompatible_acts(const ClaimContext& context, ClaimSink& sink);
void check_once_per_claim_modifiers(const ClaimContext& context, ClaimSink& sink);
void check_modifiers_across_acts(const ClaimContext& context, ClaimSink& sink);
void check_complementary_acts(const ClaimContext& context, ClaimSink& sink);

// The checks in the order they run.
inline constexpr std::array<ClaimCheck, 4> kClaimChecks = {
    check_incompatible_acts,
    check_once_per_claim_modifiers,
    check_modifiers_across_acts,
    check_complementary_acts,
};

// Whether (a, b) is a permitted modifier combination with a span in force
// on `date` (the key is looked up exactly as given).
bool modifier_pair_permitted(const Nomenclature& nomenclature, ModifierCode a, ModifierCode b,
                             const Date& date);

// Whether the once-per-claim flag of `modifier` in force on `date` is set.
bool once_per_claim(const Nomenclature& nomenclature, ModifierCode modifier, const Date& date);

}  // namespace ccam
