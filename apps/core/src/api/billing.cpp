/*
 * Turns editor and settings input into checked domain values, runs the procedure-log services of
 * the open session on them, and returns a value or one CoreError. The session is fetched before
 * the input is looked at, so a locked core answers the same for good and bad input. Checks come
 * next, and a service sees the input only after they pass. No state is kept here between calls:
 * profile and schedule are read and stored through the services.
 */
#include "api/billing.h"

#include <utility>

#include "api/session_services.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/domain/entry_input.h"

namespace tavrel::core::billing {

using api::converted;
using api::session_services;

namespace {

// Shared by the procedure date and the birth date of a simulation, so the caller cannot tell from
// the error which of the two was refused.
CoreError invalid_date() { return core_error(CoreErrorCode::invalidDate); }

// The request of `input`, checked in the operation's order.
Expected<procedure_log::SimulationRequest, CoreError> simulation_request(
    const procedure_log::SimulationInput& input) {
  procedure_log::SimulationRequest request;
  const auto date = real_date(input.date);
  // A day such as 30 February stops the reading here, so an input with a bad date and an
  // unsupported profile reports the date.
  if (!date) return make_unexpected(invalid_date());
  request.date = *date;
  // A missing profile is no error: it skips the check and stays empty in the request.
  if (input.profile && !procedure_log::supported_billing_profile(*input.profile)) {
    return make_unexpected(core_error(CoreErrorCode::unsupportedBillingProfile));
  }
  request.profile = input.profile;
  if (input.birth_date) {
    const auto birth = real_date(*input.birth_date);
    if (!birth) return make_unexpected(invalid_date());
    request.birth_date = *birth;
  }
  request.sex = input.sex;
  request.bilateral = input.bilateral;
  request.acts.reserve(input.acts.size());
  // The first refused act ends the whole request. With three acts and a bad second one, the third
  // is never read and no partial simulation runs.
  for (const procedure_log::SimulatedActInput& act : input.acts) {
    auto coding = procedure_log::coded_act_from_input(act.activity, act.phase, act.modifiers,
                                                      act.association, act.side);
    if (!coding) {
      return make_unexpected(core_error(validation_error_code(coding.error())));
    }
    request.acts.push_back({act.code, std::move(*coding)});
  }
  return request;
}

}  // namespace

Expected<ProcedureQuote, CoreError> quote_procedure(procedure_log::ProcedureInput input) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto content = procedure_log::input_to_entry(std::move(input));
  if (!content) return make_unexpected(std::move(content).error());
  auto pricing = procedure_log::quote_entry(**services, *content);
  // A pricing failure is a service error and needs translating, while the input_to_entry error
  // above is already a CoreError and passes through unchanged.
  if (!pricing) return make_unexpected(core_error_from_procedure_log(std::move(pricing).error()));
  ProcedureQuote quote;
  // The companions are worked out from the pricing, so this must stay before the move on the next
  // line; swapped, it would read a moved-from value.
  quote.companions = procedure_log::quote_companions(**services, *content, *pricing);
  quote.pricing = std::move(*pricing);
  return quote;
}

Expected<procedure_log::SimulationResult, CoreError> simulate_billing(
    const procedure_log::SimulationInput& input) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto request = simulation_request(input);
  if (!request) return make_unexpected(std::move(request).error());
  return converted(procedure_log::simulate_coding(**services, *request));
}

Expected<procedure_log::BillingProfileState, CoreError> billing_profile() {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return converted(procedure_log::billing_profile_state(**services));
}

Expected<procedure_log::BillingProfileState, CoreError> update_billing_profile(
    const procedure_log::BillingProfile& profile) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  if (!procedure_log::supported_billing_profile(profile)) {
    return make_unexpected(core_error(CoreErrorCode::unsupportedBillingProfile));
  }
  return converted(procedure_log::store_billing_profile(**services, profile));
}

Expected<procedure_log::RedevanceState, CoreError> billing_redevance() {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return converted(procedure_log::redevance_state(**services));
}

Expected<procedure_log::RedevanceState, CoreError> update_billing_redevance(
    std::uint16_t initial, const std::vector<procedure_log::RedevanceChangeInput>& changes) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  // The first value and the changes are checked together, and what gets stored is the schedule
  // built from them, not the raw rows.
  auto schedule = procedure_log::checked_redevance(initial, changes);
  if (!schedule) return make_unexpected(std::move(schedule).error());
  return converted(procedure_log::store_redevance(**services, *schedule));
}

}  // namespace tavrel::core::billing
