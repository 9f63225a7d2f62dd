/*
 * Proposes complementary acts by trial pricing. The input is priced once as a baseline; each
 * eligible billed line then offers its activity's associated acts as candidates. A candidate that
 * some rule selects is appended to a copy of the input, which is priced again, and it is kept only
 * if trial_passes finds nothing worse than in the baseline.
 */
#include "ccam/reminders/reminder_suggestions.h"

#include <algorithm>
#include <set>

#include "ccam/billing/check_billing.h"
#include "ccam/queries/act_queries.h"

namespace ccam {
namespace {

bool contains_issue(const std::vector<CodingIssue>& issues, const CodingIssue& issue) {
  return std::find(issues.begin(), issues.end(), issue) != issues.end();
}

// Works in one direction: an issue of `base` may disappear in `trial`, but none may be new.
bool every_issue_in(const std::vector<CodingIssue>& trial, const std::vector<CodingIssue>& base) {
  return std::all_of(trial.begin(), trial.end(),
                     [&](const CodingIssue& issue) { return contains_issue(base, issue); });
}

// Whether adding the candidate as a last act keeps every existing line as
// it was (billable flag, no new issue), adds no claim issue, and bills the
// candidate without an issue. Amounts may change.
bool trial_passes(const PricingResult& base, const PricingResult& trial) {
  // Exactly one extra line is required, so the last line is the candidate's and the indexes below
  // are valid in both results.
  if (trial.lines.size() != base.lines.size() + 1) return false;
  const PricedLine& added = trial.lines.back();
  if (!added.billable || !added.issues.empty()) return false;
  if (!every_issue_in(trial.issues, base.issues)) return false;
  for (std::size_t i = 0; i < base.lines.size(); ++i) {
    if (base.lines[i].billable != trial.lines[i].billable) return false;
    if (!every_issue_in(trial.lines[i].issues, base.lines[i].issues)) return false;
  }
  return true;
}

bool rule_selects(const Nomenclature& nomenclature, const ReminderRule& rule, const ActCode& billed,
                  const ActVersion& billed_version, const ActCode& candidate,
                  const ActVersion& candidate_version) {
  if (rule.when && !rule.when->matches(nomenclature, billed, billed_version)) return false;
  if (!rule.suggest.matches(nomenclature, candidate, candidate_version)) return false;
  // `except` vetoes this rule alone; another rule may still select the same act.
  return std::find(rule.except.begin(), rule.except.end(), candidate) == rule.except.end();
}

}  // namespace

std::vector<ReminderSuggestion> suggest_reminders(const Nomenclature& nomenclature,
                                                  const std::vector<ReminderRule>& rules,
                                                  const BillingInput& input) {
  std::vector<ReminderSuggestion> suggestions;
  const PricingResult base = check_billing(nomenclature, input);
  std::set<ActCode> seen;
  // One set holds both the codes already in the input and the candidates already tried, so a
  // single insert rules out both.
  for (const CodedAct& act : input.acts) seen.insert(act.code);

  for (std::size_t index = 0; index < base.lines.size(); ++index) {
    const PricedLine& line = base.lines[index];
    // Lines are matched to input acts by index, so check_billing must return them in input order.
    // Complementary acts never trigger suggestions themselves.
    if (!line.billable || !line.kind || *line.kind == ActKind::kComplementary) continue;
    const ActVersion* version = nomenclature.act_at(input.acts[index].code, input.date);
    if (version == nullptr || !line.activity) continue;
    const Activity* activity = find_activity(*version, *line.activity);
    if (activity == nullptr) continue;

    for (const AssociatedAct& associated : activity->associated_acts) {
      const ActCode& candidate = associated.act;
      const ActVersion* candidate_version = nomenclature.act_at(candidate, input.date);
      if (candidate_version == nullptr || candidate_version->kind != ActKind::kComplementary ||
          rules.empty()) {
        continue;
      }
      // One selecting rule is enough. The rule sees two acts: `when` is tested on the billed act,
      // `suggest` and `except` on the candidate.
      const bool selected = std::any_of(rules.begin(), rules.end(), [&](const ReminderRule& r) {
        return rule_selects(nomenclature, r, input.acts[index].code, *version, candidate,
                            *candidate_version);
      });
      if (!selected) continue;
      // Marked before the trial: a candidate that fails it is not tried
      // again for a later billed act, since the trial does not depend on it.
      if (!seen.insert(candidate).second) continue;

      // Each trial starts from the original input, so suggestions accepted earlier do not affect
      // it.
      BillingInput trial_input = input;
      trial_input.acts.push_back(CodedAct{candidate, {}, {}, {}, {}, {}});
      if (!trial_passes(base, check_billing(nomenclature, trial_input))) continue;
      suggestions.push_back(ReminderSuggestion{index, candidate});
    }
  }
  return suggestions;
}

// For 17 May 2024 this gives 1 January 2023.
Date previous_year_start(const Date& date) {
  const Date start{date.year() - std::chrono::years{1}, std::chrono::January, std::chrono::day{1}};
  // The calendar type holds years -32767 to 32767 only.
  if (!start.ok() || static_cast<int>(start.year()) < -32767) return date;
  return start;
}

}  // namespace ccam
