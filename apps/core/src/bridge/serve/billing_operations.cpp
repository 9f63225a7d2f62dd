// The billing settings operations as the bridge serves them: the profile
// records cross as the core's own; the redevance schedule is turned
// between its bridge form (dated changes in a list) and the core's.
#include "api/billing.h"
#include "bridge_serve.h"

namespace tavrel::core::bridge::serve {

namespace {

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

Expected<RedevanceState, CoreError> bridge_result(
    Expected<procedure_log::RedevanceState, CoreError> state) {
  if (!state) return make_unexpected(std::move(state).error());
  return bridge_state(*state);
}

}  // namespace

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
Expected<RedevanceState, CoreError> update_billing_redevance(RedevanceSchedule&& schedule) {
  std::vector<procedure_log::RedevanceChangeInput> changes;
  changes.reserve(schedule.changes.size());
  for (const RedevanceChange& change : schedule.changes) {
    changes.push_back({change.date.year, change.date.month, change.date.day, change.rate});
  }
  return bridge_result(billing::update_billing_redevance(schedule.initial, changes));
}

}  // namespace tavrel::core::bridge::serve
