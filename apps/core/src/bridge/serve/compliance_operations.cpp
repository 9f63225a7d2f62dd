// The compliance operations as the bridge serves them: the engagement, the
// obligations and the tracking report are turned from the core's records
// (calendar dates, maps) into their bridge form.
#include "api/compliance.h"
#include "bridge_serve.h"

namespace tavrel::core::bridge::serve {

namespace {

// Turns the schedule's map from start date to rates into a flat list of steps. The list keeps the
// order in which the map yields its entries.
EngagementState bridge_engagement(const procedure_log::EngagementSchedule& schedule) {
  EngagementState state;
  for (const auto& [from, rates] : schedule.steps) {
    state.steps.push_back(
        EngagementStep{bridge_date(from), rates.max_over_fee_rate, rates.min_opposable_rate});
  }
  // The limit comes from the core's constant and not from this schedule, so an empty schedule
  // still carries it.
  state.max_steps = compliance::kEngagementMaxSteps;
  return state;
}

// Shared by the read and the update, so both answer with the schedule the core returned. An error
// is moved on as it is and no state is built.
Expected<EngagementState, CoreError> engagement_result(
    Expected<procedure_log::EngagementSchedule, CoreError> schedule) {
  if (!schedule) return make_unexpected(std::move(schedule).error());
  return bridge_engagement(*schedule);
}

TrackingWindow bridge_window(const procedure_log::TrackingWindow& window) {
  TrackingWindow out;
  out.kind = window.kind;
  out.start = bridge_date(window.start);
  out.end = bridge_date(window.end);
  const procedure_log::TrackingIndicators& in = window.indicators;
  // Values are matched to fields by position. Two neighbours of the same type can be swapped
  // without a compile error, so a field added to either record has to be placed here with care.
  out.indicators = TrackingIndicators{
      in.priced, in.over_fee_count, in.above_reference, in.to_complete,   in.without_tariff,
      in.base,   in.over_fees,      in.opposable,       in.over_fee_rate, in.opposable_rate};
  // A window without a position leaves out.position as it was constructed; no zero rates or gaps
  // are filled in.
  if (window.position) {
    const procedure_log::TrackingPosition& p = *window.position;
    out.position = TrackingPosition{p.max_over_fee_rate,
                                    p.min_opposable_rate,
                                    p.over_fee_gap,
                                    p.opposable_gap,
                                    p.level,
                                    p.margin};
  }
  return out;
}

}  // namespace

Expected<EngagementState, CoreError> optam_engagement() {
  return engagement_result(compliance::optam_engagement());
}

// The start dates go in as received, while on the way out bridge_date converts them. The reply is
// built from the schedule the update returns, not from the steps that were sent.
Expected<EngagementState, CoreError> update_optam_engagement(std::vector<EngagementStep>&& steps) {
  std::vector<procedure_log::EngagementStepInput> inputs;
  inputs.reserve(steps.size());
  for (const EngagementStep& step : steps) {
    inputs.push_back({step.from, step.max_over_fee_rate, step.min_opposable_rate});
  }
  return engagement_result(compliance::update_optam_engagement(inputs));
}

Expected<ObligationsState, CoreError> compliance_obligations() {
  auto state = compliance::compliance_obligations();
  if (!state) return make_unexpected(std::move(state).error());
  ObligationsState out;
  // The core's applies flag crosses under the name profile_set. The obligations below are copied
  // whatever its value.
  out.profile_set = state->applies;
  for (const procedure_log::ComplianceObligation& obligation : state->obligations) {
    // An obligation without a start date crosses with an empty one, since bridge_date needs a date
    // to convert.
    std::optional<CalendarDate> from;
    if (obligation.from) from = bridge_date(*obligation.from);
    out.obligations.push_back({obligation.id, obligation.kind, from, obligation.amount});
  }
  return out;
}

Expected<TrackingReport, CoreError> compliance_tracking() {
  auto report = compliance::compliance_tracking();
  if (!report) return make_unexpected(std::move(report).error());
  TrackingReport out;
  out.reference_rate = report->reference_rate;
  out.mode = report->mode;
  // Windows keep the order of the core's report.
  for (const procedure_log::TrackingWindow& window : report->windows) {
    out.windows.push_back(bridge_window(window));
  }
  return out;
}

}  // namespace tavrel::core::bridge::serve
