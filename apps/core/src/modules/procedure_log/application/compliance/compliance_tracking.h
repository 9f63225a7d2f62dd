// The compliance tracking: each procedure of the log since 1 January of the
// previous year classified once (priced against a CCAM tariff, without
// tariff, or still to complete), then counted into three windows and set
// against the engagement. Thread rules: any worker thread; several at a
// time. The pure parts read only what they are given.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "expected/expected.h"
#include "modules/procedure_log/application/compliance/tracking_report.h"
#include "modules/procedure_log/application/entry_pricing.h"
#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/engagement_schedule.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

enum class TrackingClass : std::uint8_t { toComplete, withoutTariff, priced };

// One procedure as the windows count it. Plain value type.
struct TrackedProcedure {
  CalendarDate date = kEpochDate;
  TrackingClass kind = TrackingClass::toComplete;
  // Meaningful only when priced.
  std::int64_t ccam_total = 0;
  std::int64_t over_fee = 0;
};

// To complete without a recorded over-fee (0 counts as recorded) or
// without act lines; otherwise priced when the CCAM total is known and
// above 0 and the acts are not unpriced (entry_unpriced), else without
// tariff.
TrackedProcedure track_procedure(const PricingContext& context, const EntryContent& procedure);

// Whether a profile is tracked at all: sector onePermanentOverfee or two,
// or sector one under a practice option.
bool tracking_applies(const std::optional<BillingProfile>& profile);

// The step with the latest start on or before `day`; none before the first.
std::optional<EngagementRates> step_in_force(const EngagementSchedule& schedule,
                                             const CalendarDate& day);

// The three windows (last 12 months, year to date, previous year) of the
// procedures at `today`; a window has a position when `option` is not none,
// a step is in force at its end and its base is at least 1.
std::vector<TrackingWindow> tracking_windows(PracticeOption option,
                                             const EngagementSchedule& schedule,
                                             std::span<const TrackedProcedure> procedures,
                                             const CalendarDate& today);

// The report of the session's log today. Errors: storage (profile,
// procedures, catalogs, engagement); pricing never fails it.
Expected<TrackingReport, ProcedureLogError> build_tracking_report(
    const ProcedureLogServices& services);

}  // namespace tavrel::core::procedure_log
