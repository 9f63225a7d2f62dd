#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>

#include "expected/expected.h"
#include "foundation/errors/validation_error.h"
#include "modules/procedure_log/domain/calendar_date.h"

namespace tavrel::core::procedure_log {

// The most steps an OPTAM engagement holds.
inline constexpr std::size_t kMaxEngagementSteps = 24;

// The two rates of one engagement step, in hundredths of a percent.
struct EngagementRates {
  std::uint16_t max_over_fee_rate = 0;
  std::uint16_t min_opposable_rate = 0;

  friend bool operator==(const EngagementRates&, const EngagementRates&) = default;
};

// One dated step of the engagement: from `from` on, its rates apply.
struct EngagementStep {
  CalendarDate from = kEpochDate;
  std::uint16_t max_over_fee_rate = 0;
  std::uint16_t min_opposable_rate = 0;

  friend bool operator==(const EngagementStep&, const EngagementStep&) = default;
};

// The OPTAM engagement: its steps by start date, ordered. Invariants, when
// made by build_engagement_schedule: rates 0 to 10000, dates real dates of
// the years 1900 to 2100, at most 24 steps. It may have no step. Plain value
// type.
struct EngagementSchedule {
  std::map<CalendarDate, EngagementRates> steps;

  friend bool operator==(const EngagementSchedule&, const EngagementSchedule&) = default;
};

// The schedule of `steps`, inserted in the order given. Errors, for the first
// step that breaks a rule: ValidationError::kDate when its date is not a real
// date or its year is outside 1900 to 2100; ValidationError::kEngagement when
// a rate is above 10000, when its date is already in the schedule, or when it
// is the 25th step. Any thread.
tavrel::Expected<EngagementSchedule, ValidationError> build_engagement_schedule(
    std::span<const EngagementStep> steps);

}  // namespace tavrel::core::procedure_log
