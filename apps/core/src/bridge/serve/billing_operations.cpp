// The billing operations as the bridge serves them: the profile records and
// the simulation input cross as the core's own; the redevance schedule is
// turned between its bridge form (dated changes in a list) and the core's;
// priced lines and their issues are written in their bridge form, no amount
// changed.
#include <string>

#include "api/billing.h"
#include "bridge_serve.h"
#include "modules/procedure_log/domain/payment_summary.h"
#include "modules/procedure_log/domain/procedure_pricing.h"

namespace tavrel::core::bridge::serve {

namespace {

// The starting rate becomes the initial one, and the dated changes follow in the order in which
// the core's schedule yields them. The limit on the number of changes is a constant of the billing
// module, sent along with each state so that the receiver need not hold its own copy.
RedevanceState bridge_state(const procedure_log::RedevanceState& state) {
  RedevanceState out;
  out.schedule.initial = state.schedule.base_rate;
  for (const auto& [date, rate] : state.schedule.changes) {
    out.schedule.changes.push_back(RedevanceChange{bridge_date(date), rate});
  }
  out.current = state.current;
  out.max_changes = billing::kRedevanceMaxChanges;
  return out;
}

// Shared by the reading and the updating of the redevance, so both answer in the same form and
// pass on the core's error alike.
Expected<RedevanceState, CoreError> bridge_result(
    Expected<procedure_log::RedevanceState, CoreError> state) {
  if (!state) return make_unexpected(std::move(state).error());
  return bridge_state(*state);
}

// Activity and phase numbers cross as decimal texts; the modifier limit as
// the number.
BillingIssue bridge_issue(const procedure_log::PricingIssue& issue) {
  using Kind = procedure_log::BillingIssueKind;
  // Starts from an empty record; number and date are set further down when the core's issue has
  // them.
  BillingIssue out;
  out.kind = issue.kind;
  out.coding_error = procedure_log::is_coding_error(issue.kind);
  out.first = issue.first;
  out.second = issue.second;
  if (issue.number) {
    // An unavailable activity numbered 4 is sent with first as "4" and number unset. Another kind
    // with the number 4 keeps its own first text and sends 4 as number.
    if (issue.kind == Kind::activityUnavailable || issue.kind == Kind::phaseUnavailable) {
      // Replaces the text copied from the issue above, so this step has to stay after that copy.
      out.first = std::to_string(*issue.number);
    } else {
      out.number = *issue.number;
    }
  }
  if (issue.date) out.date = bridge_date(*issue.date);
  return out;
}

// Used for the issues of a single line and for those of a whole quote or simulation; their order
// is kept.
std::vector<BillingIssue> bridge_issues(const std::vector<procedure_log::PricingIssue>& issues) {
  std::vector<BillingIssue> out;
  out.reserve(issues.size());
  for (const procedure_log::PricingIssue& issue : issues) out.push_back(bridge_issue(issue));
  return out;
}

// The fields a quote line and a simulation line share.
template <typename Line>
Line bridge_line(procedure_log::PricingLine&& priced, std::optional<procedure_log::LimbSide> side) {
  // Line can be either bridge type, as long as it has these field names. What the two do not share
  // is set by the callers: the act id for a quote, and the code, kind and modifiers for a
  // simulation. The side is a parameter because it belongs to the core's line, not to its pricing.
  // Texts, choices and suggestions are moved, so the pricing must not be read afterwards.
  Line out;
  out.label = std::move(priced.label);
  out.in_reference = priced.in_reference;
  out.activity = priced.activity;
  out.phase = priced.phase;
  out.association = priced.association;
  out.automatic_association = priced.automatic_association;
  out.side = side;
  out.base_tariff = priced.base_amount;
  out.rate = priced.association_rate;
  out.amount = priced.final_amount;
  out.billable = priced.billable;
  out.activity_choices = std::move(priced.activity_choices);
  out.phase_choices = std::move(priced.phase_choices);
  out.modifier_choices = std::move(priced.modifier_choices);
  out.issues = bridge_issues(priced.issues);
  out.suggestions = std::move(priced.suggestions);
  return out;
}

}  // namespace

// The input is handed over to the core. On success the quote is built by emptying the core's
// result piece by piece.
Expected<ProcedureQuote, CoreError> quote_procedure(procedure_log::ProcedureInput&& input) {
  auto quoted = billing::quote_procedure(std::move(input));
  if (!quoted) return make_unexpected(std::move(quoted).error());
  // A reference into the core's result, so quoted must stay alive and must not be moved as a whole
  // while the quote is being built.
  procedure_log::EntryPricing& pricing = quoted->pricing;
  ProcedureQuote out;
  out.grid = std::move(pricing.grid);
  out.lines.reserve(pricing.lines.size());
  for (procedure_log::EntryLine& line : pricing.lines) {
    // Gives up just the priced part of the line; its side and its codification id are separate
    // members and remain readable below.
    QuoteLine converted = bridge_line<QuoteLine>(std::move(line.priced), line.side);
    converted.act_id = line.codification_id.to_string();
    out.lines.push_back(std::move(converted));
  }
  out.total = pricing.total;
  out.issues = bridge_issues(pricing.issues);
  // The payment summary is worked out here from the pricing's payments, whereas the total is taken
  // over as the core computed it.
  out.payment = procedure_log::payment_summary(pricing.payments);
  out.findings = std::move(pricing.findings);
  out.companions = std::move(quoted->companions);
  return out;
}

// Follows the same path as quote_procedure, but each line also carries its code, kind and applied
// modifiers, and there is a verdict in place of a payment summary.
Expected<SimulationQuote, CoreError> simulate_billing(procedure_log::SimulationInput&& input) {
  auto simulated = billing::simulate_billing(input);
  if (!simulated) return make_unexpected(std::move(simulated).error());
  SimulationQuote out;
  out.grid = std::move(simulated->grid);
  out.lines.reserve(simulated->lines.size());
  for (procedure_log::SimulationLine& line : simulated->lines) {
    // The kind and the modifiers are taken out before the priced part is handed to bridge_line, so
    // that nothing is read from it after it has been given up. They are put on the converted line
    // afterwards.
    std::optional<procedure_log::ActKind> kind = line.priced.kind;
    std::vector<procedure_log::AppliedModifier> modifiers =
        std::move(line.priced.applied_modifiers);
    SimulationLine converted = bridge_line<SimulationLine>(std::move(line.priced), line.side);
    converted.code = std::move(line.code);
    converted.kind = kind;
    converted.modifiers = std::move(modifiers);
    out.lines.push_back(std::move(converted));
  }
  out.total = simulated->total;
  out.issues = bridge_issues(simulated->issues);
  out.verdict = simulated->verdict;
  out.companions = std::move(simulated->companions);
  return out;
}

Expected<procedure_log::BillingProfileState, CoreError> billing_profile() {
  return billing::billing_profile();
}
Expected<procedure_log::BillingProfileState, CoreError> update_billing_profile(
    procedure_log::BillingProfile&& profile) {
  return billing::update_billing_profile(profile);
}
Expected<RedevanceState, CoreError> billing_redevance() {
  return bridge_result(billing::billing_redevance());
}
// Splits each date into year, month and day for the core's input and keeps the changes in the
// order sent. An empty list is passed on as such, leaving the initial rate alone in the request.
// The answer is the schedule as the core returns it, not an echo of the one received.
Expected<RedevanceState, CoreError> update_billing_redevance(RedevanceSchedule&& schedule) {
  std::vector<procedure_log::RedevanceChangeInput> changes;
  changes.reserve(schedule.changes.size());
  for (const RedevanceChange& change : schedule.changes) {
    changes.push_back({change.date.year, change.date.month, change.date.day, change.rate});
  }
  return bridge_result(billing::update_billing_redevance(schedule.initial, changes));
}

}  // namespace tavrel::core::bridge::serve
