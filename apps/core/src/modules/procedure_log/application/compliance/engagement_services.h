// The practitioner's OPTAM engagement as the compliance page reads and
// stores it: dated steps, each fixing from its start the highest average
// over-fee rate and the lowest share of activity at the opposable tariff.
// The engagement lives in the profile document. Thread rules: any worker
// thread; several at a time.
#pragma once

#include <cstdint>
#include <span>

#include "expected/expected.h"
#include "foundation/bridge_date.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/domain/engagement_schedule.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// One step as the caller sent it, its date not yet checked.
struct EngagementStepInput {
  core::CalendarDate from;
  std::uint16_t max_over_fee_rate = 0;
  std::uint16_t min_opposable_rate = 0;
};

// The engagement `steps` ask for, checked in order: every step's date a
// real day of a year the calendar types hold (invalidDate) and both its
// rates at most 10000 (invalidInput); then build_engagement_schedule (a year
// outside 1900 to 2100 invalidDate; a repeated date or more than 24 steps
// invalidInput). The wire year is checked before it is narrowed to the
// calendar's year, so a wide year never wraps into a supported one.
Expected<EngagementSchedule, CoreError> checked_engagement(
    std::span<const EngagementStepInput> steps);

// The stored engagement; no step when none is stored. Errors: storage.
Expected<EngagementSchedule, ProcedureLogError> engagement_schedule(
    const ProcedureLogServices& services);

// Replaces the stored engagement with `schedule` (no step clears it), then
// reads it back. Errors: storage (the write may stand when the read fails).
Expected<EngagementSchedule, ProcedureLogError> store_engagement(
    const ProcedureLogServices& services, const EngagementSchedule& schedule);

}  // namespace tavrel::core::procedure_log
