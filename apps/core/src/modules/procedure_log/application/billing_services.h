// The practitioner's billing settings: the billing profile with the tariff
// grid it selects today, and the redevance schedule with the rate in force
// today. Writes go to the profile document; each state is read back after
// its write. Thread rules: any worker thread; several at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/redevance_schedule.h"
#include "modules/procedure_log/domain/reference_records.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// Both absent without a stored profile; the grid alone absent when the
// nomenclature has none for the profile today.
struct BillingProfileState {
  std::optional<BillingProfile> profile;
  std::optional<TariffGrid> grid;

  friend bool operator==(const BillingProfileState&, const BillingProfileState&) = default;
};

struct RedevanceState {
  RedevanceSchedule schedule;
  // The rate in force today.
  std::uint16_t current = 0;
};

// Errors: storage.
Expected<BillingProfileState, ProcedureLogError> billing_profile_state(
    const ProcedureLogServices& services);
// Stores `profile` (the combination rule is the caller's), then reads the
// state back. Errors: storage (the write may stand when the read fails).
Expected<BillingProfileState, ProcedureLogError> store_billing_profile(
    const ProcedureLogServices& services, const BillingProfile& profile);

// Errors: storage.
Expected<RedevanceState, ProcedureLogError> redevance_state(const ProcedureLogServices& services);
Expected<RedevanceState, ProcedureLogError> store_redevance(const ProcedureLogServices& services,
                                                            const RedevanceSchedule& schedule);

// The schedule an update asks for, checked in order: the base rate at most
// 10000 (invalidInput); of the first 25 changes as given, each date a real
// day (invalidDate) and each rate at most 10000 (invalidInput); then
// build_redevance_schedule over those changes (a year outside 1900 to 2100
// invalidDate; a repeated date or a 25th change invalidInput). A year the
// calendar types cannot hold is invalidDate.
struct RedevanceChangeInput {
  std::int32_t year = 1970;
  std::uint32_t month = 1;
  std::uint32_t day = 1;
  std::uint16_t rate = 0;
};
Expected<RedevanceSchedule, CoreError> checked_redevance(
    std::uint16_t base_rate, std::span<const RedevanceChangeInput> changes);

}  // namespace tavrel::core::procedure_log
