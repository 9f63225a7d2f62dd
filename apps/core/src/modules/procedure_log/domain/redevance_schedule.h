#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>

#include "expected/expected.h"
#include "foundation/errors/validation_error.h"
#include "modules/procedure_log/domain/calendar_date.h"

namespace tavrel::core::procedure_log {

// The most dated changes a redevance schedule holds.
inline constexpr std::size_t kMaxRedevanceChanges = 24;

// One dated change of the redevance (clinic fee) rate: from `date` on, the
// rate is `rate` hundredths of a percent.
struct RedevanceChange {
  CalendarDate date = kEpochDate;
  std::uint16_t rate = 0;

  friend bool operator==(const RedevanceChange&, const RedevanceChange&) = default;
};

// The redevance schedule: the rate before the first change and the dated
// changes ordered by date. Invariants, when made by build_redevance_schedule:
// every rate is 0 to 10000, every date a real date of the years 1900 to 2100,
// at most 24 changes. A default-made schedule (base 0, no change) is the
// schedule of a profile that stores none. Plain value type.
struct RedevanceSchedule {
  std::uint16_t base_rate = 0;
  std::map<CalendarDate, std::uint16_t> changes;

  friend bool operator==(const RedevanceSchedule&, const RedevanceSchedule&) = default;
};

// The schedule of `base_rate` and `changes`, inserted in the order given, so
// that the result is ordered by date whatever the input order. Errors, for
// the first change that breaks a rule: ValidationError::kDate when its date
// is not a real date or its year is outside 1900 to 2100;
// ValidationError::kRedevance when its date is already in the schedule, when
// it is the 25th change, or when a rate (the base included, checked first)
// is above 10000. Any thread.
tavrel::Expected<RedevanceSchedule, ValidationError> build_redevance_schedule(
    std::uint16_t base_rate, std::span<const RedevanceChange> changes);

}  // namespace tavrel::core::procedure_log
