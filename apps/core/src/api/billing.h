// The operations of the billing module: the quote of a procedure being
// edited, the billing simulation, the billing profile (refused when its
// combination is not supported) and the redevance schedule. Each one fails with notInitialized
// before the core is initialised, then with locked while no session is open; a service failure
// becomes one CoreError. Thread rules: any worker thread.
#pragma once

#include <cstdint>
#include <vector>

#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/application/billing_quote.h"
#include "modules/procedure_log/application/billing_services.h"
#include "modules/procedure_log/domain/procedure_input.h"
#include "modules/procedure_log/domain/simulation_input.h"

namespace tavrel::core::billing {

// The most changes a redevance schedule holds, as the state reports it.
inline constexpr std::uint32_t kRedevanceMaxChanges = 24;

// The pricing of a procedure as it stands in the editor, with the acts
// often coded beside it. Nothing is stored.
struct ProcedureQuote {
  procedure_log::EntryPricing pricing;
  std::vector<procedure_log::CompanionAct> companions;
};

// Errors: those of reading the input (input_to_entry), then storage.
Expected<ProcedureQuote, CoreError> quote_procedure(procedure_log::ProcedureInput input);
// Checked in order: the date (invalidDate), a given profile
// (unsupportedBillingProfile), the birth date (invalidDate), each act's
// coding (invalidActCoding), more than 30 acts (invalidInput); then
// storage. Nothing is stored.
Expected<procedure_log::SimulationResult, CoreError> simulate_billing(
    const procedure_log::SimulationInput& input);

Expected<procedure_log::BillingProfileState, CoreError> billing_profile();
// Errors: unsupportedBillingProfile before anything is stored.
Expected<procedure_log::BillingProfileState, CoreError> update_billing_profile(
    const procedure_log::BillingProfile& profile);
Expected<procedure_log::RedevanceState, CoreError> billing_redevance();
// Errors: those of checked_redevance before anything is stored.
Expected<procedure_log::RedevanceState, CoreError> update_billing_redevance(
    std::uint16_t initial, const std::vector<procedure_log::RedevanceChangeInput>& changes);

}  // namespace tavrel::core::billing
