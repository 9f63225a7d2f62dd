/*
 * Prices a list of typed act codes and fills in the texts and choices shown beside each price. The
 * profile's grid is found first; each act is then read into the engine's form, and check_billing
 * and suggest_reminders run over the same input. priced_line turns each checked line into a result
 * line and add_choices completes it. The result holds one line per requested act, in request
 * order, including acts whose code can't be read. The functions share no state: everything passes
 * through arguments and return values.
 */
#include "modules/procedure_log/infrastructure/ccam/reference_pricing.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "ccam/billing/check_billing.h"
#include "ccam/queries/act_queries.h"
#include "ccam/reminders/reminder_suggestions.h"
#include "modules/procedure_log/infrastructure/ccam/ccam_conversions.h"
#include "modules/procedure_log/infrastructure/ccam/reference_lookups.h"

namespace tavrel::core::procedure_log {
namespace {

// A code without a label gives an empty text, so the choice is still offered by its number.
template <typename Code>
std::string label_in(const std::map<Code, ccam::SharedText>& labels, const Code& code) {
  const auto it = labels.find(code);
  return it == labels.end() ? std::string() : label_text(it->second);
}

// Fills the place of an act that has no engine result, so result lines stay aligned with the
// requested acts. `in_reference` is true when the missing grid is the cause, and false when the
// act itself could not be read or checked.
PricingLine unpriced_line(BillingIssueKind issue, bool in_reference) {
  PricingLine line;
  line.issues.push_back(PricingIssue{issue, {}, {}, {}, {}});
  line.in_reference = in_reference;
  line.automatic_association = false;
  line.billable = false;
  return line;
}

// Step 4: the readable form of one coded act, or none when its code does
// not parse.
std::optional<ccam::CodedAct> read_coded_act(const PricingAct& act) {
  auto code = ccam::parse_act_code(act.code);
  if (!code) return std::nullopt;
  // From here on nothing makes the reading fail: an activity, phase, modifier or association that
  // does not convert is left out, and the act is still priced.
  ccam::CodedAct out{*code, {}, {}, {}, {}, {}};
  if (act.activity) {
    if (auto activity = ccam::activity_code(*act.activity)) out.activity = *activity;
  }
  if (act.phase) {
    if (auto phase = ccam::phase_code(*act.phase)) out.phase = *phase;
  }
  for (const char c : act.modifiers) {
    // The cast keeps a byte above 127 from arriving as a negative number where char is signed.
    if (auto modifier = ccam::modifier_code(static_cast<unsigned char>(c))) {
      out.modifiers.push_back(*modifier);
    }
  }
  // The request counts associations from 0 and the engine's code is one higher: 0 becomes 1 and 4
  // becomes 5. The bound is tested before the addition, so a large value such as 255 cannot wrap
  // to 0 in the narrowing cast.
  if (act.association && *act.association < 5) {
    if (auto association =
            ccam::association_code(static_cast<std::uint8_t>(*act.association + 1))) {
      out.association = *association;
    }
  }
  if (act.side) out.side = to_ccam(*act.side);
  return out;
}

// Needs `line.activity` already set, because phases and modifiers are listed for that activity
// alone. Without an answer from allowed_modifiers, the line keeps no choices.
void add_choices(PricingLine& line, const ccam::Nomenclature& nomenclature,
                 const ccam::ActCode& code, ccam::Date date, std::uint16_t grid, bool anesthetist) {
  const auto allowed = ccam::allowed_modifiers(nomenclature, code, date, grid);
  if (!allowed) return;
  const ccam::LabelTables& labels = nomenclature.labels();
  for (const ccam::ActivityModifiers& entry : *allowed) {
    const std::uint8_t number = entry.activity.value();
    // Activities above 3 are offered to anaesthetists only; 4 is the default activity
    // price_coded_acts gives them.
    if (!anesthetist && number > 3) continue;
    line.activity_choices.push_back(
        NumberedChoice{number, label_in(labels.activity_labels, entry.activity)});
  }
  if (!line.activity) return;
  for (const ccam::ActivityModifiers& entry : *allowed) {
    if (entry.activity.value() != *line.activity) continue;
    for (const ccam::PhaseCode& phase : entry.phases) {
      line.phase_choices.push_back(
          NumberedChoice{phase.value(), label_in(labels.phase_labels, phase)});
    }
    for (const ccam::AllowedModifier& modifier : entry.modifiers) {
      line.modifier_choices.push_back(
          ModifierChoice{std::string(1, modifier.code.value()),
                         modifier_label(nomenclature, modifier.code, modifier.rate)});
    }
    // One entry supplies the phases and modifiers, so a second entry for the same activity could
    // not list them twice.
    break;
  }
}

// `date` and `grid` must be those the engine was given, or the labels and choices would describe
// another tariff than the amounts.
PricingLine priced_line(const ccam::Nomenclature& nomenclature, const ccam::PricedLine& checked,
                        ccam::Date date, std::uint16_t grid, bool anesthetist) {
  PricingLine line;
  if (const ccam::ActVersion* version = nomenclature.act_at(checked.code, date)) {
    line.label = label_text(version->label);
  }
  line.base_amount = checked.base_amount;
  line.final_amount = checked.amount;
  line.association_rate = checked.association_rate;
  if (checked.association) line.association = from_ccam(*checked.association);
  line.automatic_association = checked.association_derived;
  line.billable = checked.billable;
  if (checked.kind) line.kind = from_ccam(*checked.kind);
  if (checked.activity) line.activity = checked.activity->value();
  if (checked.phase) line.phase = checked.phase->value();
  for (const ccam::CodingIssue& issue : checked.issues) {
    if (issue.kind == ccam::BillingIssueKind::kNotInReference) line.in_reference = false;
    line.issues.push_back(pricing_issue(issue));
  }
  // Rate and amount are copied from the engine's charge; modifier_rate_at is consulted only to
  // find the label.
  for (const ccam::ModifierCharge& charge : checked.charges) {
    line.applied_modifiers.push_back(AppliedModifier{
        std::string(1, charge.code.value()),
        modifier_label(nomenclature, charge.code,
                       ccam::modifier_rate_at(nomenclature, charge.code, grid, date)),
        charge.rate, charge.amount});
  }
  // Comes last because it reads the activity copied from the checked line above.
  add_choices(line, nomenclature, checked.code, date, grid, anesthetist);
  return line;
}

}  // namespace

PricingResult price_coded_acts(const LoadedReference& reference,
                               const std::vector<ccam::ReminderRule>& rules,
                               const PricingRequest& request) {
  const ccam::Nomenclature& nomenclature = reference.nomenclature;
  const ccam::Date date = request.date;
  const std::optional<std::uint16_t> grid = profile_grid(nomenclature, request.profile, date);

  PricingResult result;
  // With no grid on a date the history covers, the engine is not run: each act gets a noTariff
  // line and the result carries the same issue once. An earlier date goes on to the engine even
  // without a grid.
  if (!grid && date >= nomenclature.history_start()) {
    for (std::size_t i = 0; i < request.acts.size(); ++i) {
      result.lines.push_back(unpriced_line(BillingIssueKind::noTariff, true));
    }
    result.issues.push_back(PricingIssue{BillingIssueKind::noTariff, {}, {}, {}, {}});
    return result;
  }

  const bool anesthetist = request.profile.specialty == Specialty::anesthesia;
  ccam::BillingInput input;
  input.date = date;
  input.birth_date = request.birth_date;
  if (request.sex) input.sex = to_ccam(*request.sex);
  // Zero is reached only for a date before the history starts, since the return above took the
  // other requests without a grid.
  input.grid = grid.value_or(0);
  input.default_activity = *ccam::activity_code(anesthetist ? 4 : 1);
  // For each requested act, its place among the readable acts.
  std::vector<std::optional<std::size_t>> readable_at;
  // Unreadable acts are not passed to the engine, so its indexes can differ from the request's.
  // For three acts with the second unreadable, `readable_at` holds 0, none, 1 and the engine sees
  // two acts.
  for (const PricingAct& act : request.acts) {
    std::optional<ccam::CodedAct> coded = read_coded_act(act);
    if (!coded) {
      readable_at.push_back(std::nullopt);
      continue;
    }
    // Taken before the push, the size is the index the new act will have.
    readable_at.push_back(input.acts.size());
    input.acts.push_back(std::move(*coded));
  }

  const ccam::PricingResult checked = ccam::check_billing(nomenclature, input);
  const std::vector<ccam::ReminderSuggestion> reminders =
      ccam::suggest_reminders(nomenclature, rules, input);

  for (const std::optional<std::size_t>& at : readable_at) {
    // The bound also covers an engine result with fewer lines than acts; such an act is reported
    // like an unreadable one.
    if (!at || *at >= checked.lines.size()) {
      result.lines.push_back(unpriced_line(BillingIssueKind::notInReference, false));
      continue;
    }
    PricingLine line = priced_line(nomenclature, checked.lines[*at], date, input.grid, anesthetist);
    for (const ccam::ReminderSuggestion& suggestion : reminders) {
      // `act_index` counts within `input.acts`, so it is compared with `*at` and not with the
      // position in the request.
      if (suggestion.act_index != *at) continue;
      const ccam::ActVersion* version = nomenclature.act_at(suggestion.code, date);
      // A suggested act with no version at the date has no label to show and is dropped.
      if (version == nullptr) continue;
      line.suggestions.push_back(
          ActSuggestion{ccam::act_code_text(suggestion.code), label_text(version->label)});
    }
    result.lines.push_back(std::move(line));
  }
  for (const ccam::CodingIssue& issue : checked.issues)
    result.issues.push_back(pricing_issue(issue));
  // Tests `grid` rather than `input.grid`, so the 0 passed when there was none is not reported as
  // a tariff grid.
  if (grid) result.grid = tariff_grid_of(nomenclature, *grid);
  return result;
}

}  // namespace tavrel::core::procedure_log
