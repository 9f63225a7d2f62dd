// The billing settings operations of the billing module: the billing
// profile (refused when its combination is not supported) and the redevance
// schedule. Each one fails with notInitialized before the core is
// initialised, then with locked while no session is open; a service failure
// becomes one CoreError. Thread rules: any worker thread.
#pragma once

#include <cstdint>
#include <vector>

#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/application/billing_services.h"

namespace tavrel::core::billing {

// The most changes a redevance schedule holds, as the state reports it.
inline constexpr std::uint32_t kRedevanceMaxChanges = 24;

Expected<procedure_log::BillingProfileState, CoreError> billing_profile();
// Errors: unsupportedBillingProfile before anything is stored.
Expected<procedure_log::BillingProfileState, CoreError> update_billing_profile(
    const procedure_log::BillingProfile& profile);
Expected<procedure_log::RedevanceState, CoreError> billing_redevance();
// Errors: those of checked_redevance before anything is stored.
Expected<procedure_log::RedevanceState, CoreError> update_billing_redevance(
    std::uint16_t initial, const std::vector<procedure_log::RedevanceChangeInput>& changes);

}  // namespace tavrel::core::billing
