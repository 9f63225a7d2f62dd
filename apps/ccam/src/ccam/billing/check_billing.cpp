/*
 * Turns coded acts into priced lines in passes that share one index: line, resolution and
 * association decision number i all belong to input act i. Resolution and modifiers fill each line
 * on its own; the association pass then compares the lines of one activity, so it can start only
 * when every base amount is known. A line becomes billable when its association decision carries
 * no issue; issues from the other steps are reported but leave the price in place. The claim
 * checks run last, over finished lines, and add issues without touching amounts.
 */
#include "ccam/billing/check_billing.h"

#include <algorithm>
#include <map>

#include "ccam/billing/claim_checks.h"
#include "ccam/billing/money.h"
#include "ccam/billing/patient_age.h"
#include "ccam/queries/act_queries.h"

namespace ccam {
namespace {

using Kind = BillingIssueKind;

// These are the numbers compared with AssociationCode::value(); held_association() passes one more
// to association_code(), so 0, 1 and 2 are built as codes 1, 2 and 3.
constexpr std::uint8_t kPrincipal = 0;
constexpr std::uint8_t kHalf = 1;
constexpr std::uint8_t kThreeQuarters = 2;

AssociationCode held_association(std::uint8_t held) {
  return *association_code(static_cast<std::uint8_t>(held + 1));
}

// Empty both when the grid has no entry for the code and when no entry is in force on the date, so
// callers can tell a missing rate from a rate of 0.
std::optional<std::uint32_t> association_rate(const Nomenclature& nomenclature,
                                              AssociationCode code, std::uint16_t grid,
                                              const Date& date) {
  const auto& rates = nomenclature.rules().association_rates;
  const auto it = rates.find(AssociationGridKey{code, grid});
  if (it == rates.end()) return std::nullopt;
  const DatedValue<std::uint32_t>* rate = find_in_force(it->second, date);
  if (rate == nullptr) return std::nullopt;
  return rate->value;
}

// Looked up by grid alone: complementary acts have their own rate table, separate from the one
// keyed by association code.
std::optional<std::uint32_t> complementary_rate(const Nomenclature& nomenclature,
                                                std::uint16_t grid, const Date& date) {
  const auto& rates = nomenclature.rules().complementary_rates;
  const auto it = rates.find(grid);
  if (it == rates.end()) return std::nullopt;
  const DatedValue<std::uint32_t>* rate = find_in_force(it->second, date);
  if (rate == nullptr) return std::nullopt;
  return rate->value;
}

// An activity named by the act is taken or refused, never replaced. Without one, the choice falls
// back from the input's default to activity 1, then to the first listed: with default 4 and a
// version that has only activity 1, activity 1 is used. Null means that an issue has been added to
// the line.
const Activity* choose_activity(const ActVersion& version, const CodedAct& act,
                                const BillingInput& input, PricedLine& line) {
  if (act.activity) {
    const Activity* named = find_activity(version, *act.activity);
    if (named == nullptr) line.issues.push_back(CodingIssue::activity_unavailable(*act.activity));
    return named;
  }
  if (const Activity* preferred = find_activity(version, input.default_activity)) return preferred;
  if (const Activity* first = find_activity(version, *activity_code(1))) return first;
  if (!version.activities.empty()) return &version.activities.front();
  line.issues.push_back(CodingIssue::activity_unavailable(input.default_activity));
  return nullptr;
}

// Follows the same rule as choose_activity: a named phase has no substitute, while an unnamed one
// means phase 0, or else the first listed. Null comes with an issue on the line.
const Phase* choose_phase(const Activity& activity, const CodedAct& act, PricedLine& line) {
  auto with_code = [&](PhaseCode code) -> const Phase* {
    for (const Phase& phase : activity.phases)
      if (phase.code == code) return &phase;
    return nullptr;
  };
  if (act.phase) {
    const Phase* named = with_code(*act.phase);
    if (named == nullptr) line.issues.push_back(CodingIssue::phase_unavailable(*act.phase));
    return named;
  }
  if (const Phase* zero = with_code(*phase_code(0))) return zero;
  if (!activity.phases.empty()) return &activity.phases.front();
  line.issues.push_back(CodingIssue::phase_unavailable(*phase_code(0)));
  return nullptr;
}

// Step 1: the act's version, activity and phase, its tariff and its age
// limits. Returns the resolution (nulls when the act did not resolve).
ActResolution resolve_act(const Nomenclature& nomenclature, const BillingInput& input,
                          const CodedAct& act, PricedLine& line) {
  const Act* found = nomenclature.find_act(act.code);
  if (found == nullptr) {
    line.issues.push_back(CodingIssue::of(Kind::kNotInReference));
    return {};
  }
  const ActVersion* version = found->version_at(input.date);
  if (version == nullptr) {
    line.issues.push_back(CodingIssue::of(Kind::kNotInForce));
    return {};
  }
  line.kind = version->kind;
  // A mismatch is reported but resolution goes on, so the act can still be priced. An unknown
  // patient sex, or a version without a restriction, raises nothing.
  if (input.sex && version->sex && *input.sex != *version->sex) {
    line.issues.push_back(CodingIssue::of(Kind::kSexRestricted));
  }
  const Activity* activity = choose_activity(*version, act, input, line);
  if (activity == nullptr) return {};
  line.activity = activity->code;
  const Phase* phase = choose_phase(*activity, act, line);
  if (phase == nullptr) return {};
  line.phase = phase->code;

  // Needs the tariffs sorted by grid. The search stops at the first grid not below the wanted one,
  // hence the equality test: with grids 1 and 3, looking for 2 lands on 3 and raises noTariff. The
  // act still resolves, but without a base amount it gets no association and no price.
  const auto tariff =
      std::lower_bound(phase->tariffs.begin(), phase->tariffs.end(), input.grid,
                       [](const PhaseTariff& t, std::uint16_t grid) { return t.grid < grid; });
  if (tariff != phase->tariffs.end() && tariff->grid == input.grid) {
    line.base_amount = tariff->amount;
  } else {
    line.issues.push_back(CodingIssue::of(Kind::kNoTariff));
  }

  if (input.birth_date) {
    const std::int64_t age = age_in_years(*input.birth_date, input.date);
    // A negative age skips the limits. Both limits are inclusive: for 2 to 10 years, ages 2 and 10
    // pass, while 1 and 11 each raise one issue.
    if (age >= 0) {
      if ((phase->min_age && age < *phase->min_age) ||
          (!(phase->min_age && age < *phase->min_age) && phase->max_age && age > *phase->max_age)) {
        line.issues.push_back(CodingIssue::of(Kind::kAgeRestricted));
      }
    }
  }
  return ActResolution{version, activity};
}

// Allows the modifier when there is nothing to compare: no birth date, no limits for it, or none
// in force. Each bound is inclusive and measured in its own unit, so the age is computed
// separately for the minimum and the maximum. Once a bound applies, an age that cannot be computed
// counts as outside it.
bool modifier_age_allowed(const Nomenclature& nomenclature, const BillingInput& input,
                          ModifierCode modifier) {
  if (!input.birth_date) return true;
  const auto& limits = nomenclature.rules().modifier_age_limits;
  const auto it = limits.find(modifier);
  if (it == limits.end()) return true;
  const ModifierAgeLimit* limit = find_in_force(it->second, input.date);
  if (limit == nullptr) return true;
  if (limit->min) {
    const auto age = age_in_unit(*input.birth_date, input.date, limit->min->unit);
    if (!age || *age < limit->min->value) return false;
  }
  if (limit->max) {
    const auto age = age_in_unit(*input.birth_date, input.date, limit->max->unit);
    if (!age || *age > limit->max->value) return false;
  }
  return true;
}

// Step 2: the modifiers of a resolved act; their issues go after the
// resolution's.
void apply_modifiers(const Nomenclature& nomenclature, const BillingInput& input,
                     const CodedAct& act, const Activity& activity, PricedLine& line) {
  // Sorting and removing repeats matters beyond this function: charges come out in ascending code
  // order, each modifier once. The pair test below relies on it to look up the smaller code first,
  // and check_once_per_claim_modifiers relies on it to count lines.
  std::vector<ModifierCode> modifiers = act.modifiers;
  std::sort(modifiers.begin(), modifiers.end());
  modifiers.erase(std::unique(modifiers.begin(), modifiers.end()), modifiers.end());

  std::vector<CodingIssue> issues;
  for (ModifierCode m : modifiers) {
    // A refused modifier gets an issue and no charge, so it affects neither the price nor the
    // pair, maximum and claim checks.
    if (!activity.modifiers.contains(m)) {
      issues.push_back(CodingIssue::modifier(Kind::kModifierNotAllowed, m));
      continue;
    }
    if (!modifier_age_allowed(nomenclature, input, m)) {
      issues.push_back(CodingIssue::modifier(Kind::kModifierAgeRestricted, m));
      continue;
    }
    // Without a rate for this grid and date the charge keeps these starting values and is still
    // recorded, so the later checks see the modifier.
    ModifierCharge charge{m, 0, 1000};
    if (const ModifierRate* rate = modifier_rate_at(nomenclature, m, input.grid, input.date)) {
      charge.amount = rate->amount;
      charge.rate = rate->rate;
    }
    line.charges.push_back(charge);
  }
  for (std::size_t i = 0; i < line.charges.size(); ++i) {
    for (std::size_t j = i + 1; j < line.charges.size(); ++j) {
      const ModifierCode a = line.charges[i].code;
      const ModifierCode b = line.charges[j].code;
      // An incompatible pair is only reported: both charges stay on the line and go into its
      // amount.
      if (!modifier_pair_permitted(nomenclature, a, b, input.date)) {
        issues.push_back(CodingIssue::incompatible_modifiers(a, b));
      }
    }
  }
  // Only charges that affect the price count toward the maximum. With a maximum of 4, four such
  // charges pass and a fifth raises the issue, whatever the number of other modifiers. With no
  // maximum in force there is no limit.
  const auto pricing = static_cast<std::uint32_t>(
      std::count_if(line.charges.begin(), line.charges.end(),
                    [](const ModifierCharge& c) { return c.is_pricing(); }));
  if (const DatedValue<std::uint8_t>* maximum =
          find_in_force(nomenclature.rules().max_modifiers, input.date)) {
    if (pricing > maximum->value) issues.push_back(CodingIssue::too_many_modifiers(maximum->value));
  }
  line.issues.insert(line.issues.end(), issues.begin(), issues.end());
}

// What the association step decides for one act.
struct Decision {
  // When set, the line is not billable and its amount is not computed.
  std::optional<CodingIssue> issue;
  std::uint32_t rate = 0;
  std::optional<AssociationCode> code;
  // False when the code came from the input.
  bool derived = true;
};

// The rate of `code` in the grid, or rate 0 with noAssociationRate.
void rate_for(const Nomenclature& nomenclature, const BillingInput& input, AssociationCode code,
              Decision& decision) {
  if (const auto rate = association_rate(nomenclature, code, input.grid, input.date)) {
    decision.rate = *rate;
  } else {
    decision.rate = 0;
    decision.issue = CodingIssue::no_association_rate(code);
  }
}

// Step 3 for the acts of one activity (input order), decisions by line.
void decide_group(const Nomenclature& nomenclature, const BillingInput& input,
                  const std::vector<PricedLine>& lines, const std::vector<std::size_t>& group,
                  std::map<std::size_t, Decision>& decisions) {
  // An act alone in its activity needs no association: without a code it takes rate 1000 and shows
  // none, whatever its kind. A code given by the input is still honoured and must have a rate.
  if (group.size() == 1) {
    const std::size_t i = group.front();
    Decision d;
    if (const auto& code = input.acts[i].association) {
      d.code = *code;
      d.derived = false;
      rate_for(nomenclature, input, *code, d);
    } else {
      d.rate = 1000;
    }
    decisions[i] = d;
    return;
  }

  auto complementary = [&](std::size_t i) { return lines[i].kind == ActKind::kComplementary; };

  // Pass 1: acts coded by the input.
  std::size_t principals = 0;
  bool three_quarters_open = true;
  std::vector<LimbSide> sides_seen;
  for (std::size_t i : group) {
    const auto& code = input.acts[i].association;
    if (!code) continue;
    if (code->value() == kThreeQuarters) three_quarters_open = false;
    Decision d;
    d.code = *code;
    d.derived = false;
    const auto rate = association_rate(nomenclature, *code, input.grid, input.date);
    // Complementary acts never count as principals. A principal is counted even when its rate is
    // missing, so a second one is still a duplicate; the first in input order is the one that
    // keeps its price.
    const bool principal = code->value() == kPrincipal && !complementary(i);
    if (principal) ++principals;
    if (rate) {
      d.rate = *rate;
      if (principal && principals >= 2) d.issue = CodingIssue::of(Kind::kDuplicatePrincipal);
    } else {
      d.issue = CodingIssue::no_association_rate(*code);
    }
    // Sides of coded acts feed pass 3, where an uncoded act may be on the opposite side.
    if (!complementary(i) && input.acts[i].side) sides_seen.push_back(*input.acts[i].side);
    decisions[i] = d;
  }

  // Pass 2: complementary acts without a code.
  for (std::size_t i : group) {
    if (input.acts[i].association || !complementary(i)) continue;
    Decision d;
    d.code = held_association(kPrincipal);
    // The rate comes from the complementary table although the line shows the principal's code;
    // these acts take no place from the acts of pass 3.
    if (const auto rate = complementary_rate(nomenclature, input.grid, input.date)) {
      d.rate = *rate;
    } else {
      d.issue = CodingIssue::no_association_rate(held_association(kPrincipal));
    }
    decisions[i] = d;
  }

  // Pass 3: the other acts, dearest first (equal amounts in input order).
  std::vector<std::size_t> others;
  for (std::size_t i : group) {
    if (!input.acts[i].association && !complementary(i)) others.push_back(i);
  }
  // Dereferencing base_amount relies on check_billing putting only lines with a tariff in a group.
  // The order decides which act gets each place, so the dearest is served first.
  std::stable_sort(others.begin(), others.end(), [&](std::size_t a, std::size_t b) {
    return *lines[a].base_amount > *lines[b].base_amount;
  });
  // Uncoded acts compete for one principal place, one half place and one three-quarters place.
  // Take left 100, right 80, left 60 and left 40, with no code given: 100 is principal; 80 is on
  // the other side and takes three quarters, leaving the half place open; 60 finds three quarters
  // taken and gets half; 40 is excluded.
  bool principal_open = principals == 0;
  bool second_open = true;
  for (std::size_t i : others) {
    const auto& side = input.acts[i].side;
    std::optional<std::uint8_t> held;
    if (!side) {
      if (principal_open || second_open) {
        held = principal_open ? kPrincipal : kHalf;
        if (*held != kPrincipal) second_open = false;
      }
    } else if (principal_open) {
      held = kPrincipal;
    } else {
      const bool other_side =
          three_quarters_open &&
          std::any_of(sides_seen.begin(), sides_seen.end(), [&](LimbSide s) { return s != *side; });
      if (other_side || second_open) {
        if (other_side) three_quarters_open = false;
        // An act on the other side leaves the half place as it was; one that took the half place
        // closes it.
        second_open = second_open && other_side;
        held = other_side ? kThreeQuarters : kHalf;
      }
    }
    principal_open = false;

    Decision d;
    if (held) {
      d.code = held_association(*held);
      rate_for(nomenclature, input, *d.code, d);
      // An excluded act's side is not recorded, so it cannot make a later act count as being on
      // the other side.
      if (side) sides_seen.push_back(*side);
    } else {
      d.issue = CodingIssue::of(Kind::kExcludedByAssociation);
    }
    decisions[i] = d;
  }
}

}  // namespace

PricingResult check_billing(const Nomenclature& nomenclature, const BillingInput& input) {
  PricingResult result;
  result.date = input.date;
  result.grid = input.grid;
  result.lines.reserve(input.acts.size());
  for (const CodedAct& act : input.acts)
    result.lines.push_back(PricedLine{act.code, {}, {}, {}, {}, {}, {}, true, 0, 0, false, {}});

  // Before the history begins no act can be resolved, so the lines go back as created, with this
  // single claim issue and no claim checks.
  if (input.date < nomenclature.history_start()) {
    result.issues.push_back(CodingIssue::outside_history(nomenclature.history_start()));
    return result;
  }

  std::vector<ActResolution> resolutions(input.acts.size());
  for (std::size_t i = 0; i < input.acts.size(); ++i) {
    PricedLine& line = result.lines[i];
    resolutions[i] = resolve_act(nomenclature, input, input.acts[i], line);
    if (resolutions[i].resolved()) {
      apply_modifiers(nomenclature, input, input.acts[i], *resolutions[i].activity, line);
    }
  }

  std::map<std::uint8_t, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < input.acts.size(); ++i) {
    // Acts without a tariff stay out, so they neither take an association place nor change how the
    // others are ranked.
    if (resolutions[i].resolved() && result.lines[i].base_amount) {
      // Grouped by the activity actually chosen, not the one coded: acts with activities 1, 4 and
      // 1 form groups {0, 2} and {1}, each with its own principal.
      groups[resolutions[i].activity->code.value()].push_back(i);
    }
  }
  std::map<std::size_t, Decision> decisions;
  for (const auto& [activity, group] : groups) {
    decide_group(nomenclature, input, result.lines, group, decisions);
  }
  for (auto& [i, decision] : decisions) {
    PricedLine& line = result.lines[i];
    line.association = decision.code;
    line.association_derived = decision.derived;
    line.association_rate = decision.rate;
    if (decision.issue) {
      line.issues.push_back(*decision.issue);
      continue;
    }
    std::vector<RateAndAmount> charges;
    charges.reserve(line.charges.size());
    for (const ModifierCharge& c : line.charges) charges.push_back(RateAndAmount{c.rate, c.amount});
    line.amount = line_amount(*line.base_amount, decision.rate, charges);
    line.billable = true;
  }

  // The checks see the lines as const and write to the sink; merging afterwards puts their issues
  // behind those of pricing.
  ClaimSink sink;
  const ClaimContext context{nomenclature, input, resolutions, result.lines};
  for (ClaimCheck check : kClaimChecks) check(context, sink);
  for (auto& [i, issue] : sink.line_issues) result.lines[i].issues.push_back(std::move(issue));
  // Nothing is overwritten: the only earlier claim issue is the history guard's, which returns at
  // once.
  result.issues = std::move(sink.claim_issues);

  for (const PricedLine& line : result.lines) {
    // Issues raised by the claim checks do not clear billable, so such lines still count in the
    // total.
    if (line.billable) result.total = saturating_add(result.total, line.amount);
  }
  return result;
}

}  // namespace ccam
