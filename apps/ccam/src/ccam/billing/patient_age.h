// A patient's age on a date, in whole days, months or years.
//
// Thread rules: pure functions.
#pragma once

#include <cstdint>
#include <optional>

#include "ccam/domain/date.h"

namespace ccam {

// Whole years from `birth` to `date`: the year difference, one less when the
// month and day of `date` come before those of `birth`. Negative when
// `date` is before `birth`.
std::int64_t age_in_years(const Date& birth, const Date& date);

// The age in the unit of an age bound (0 days, 1 months, 2 years), or none
// when it cannot be computed (`date` before `birth`, or an unknown unit).
// Months: 12 × year difference + month difference, one less when the day of
// the month of `date` is before that of `birth`.
std::optional<std::int64_t> age_in_unit(const Date& birth, const Date& date, std::uint8_t unit);

}  // namespace ccam
