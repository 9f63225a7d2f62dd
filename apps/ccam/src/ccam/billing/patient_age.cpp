/*
 * Counts the whole days, months or years elapsed between two calendar dates; months and years come
 * from differences of date fields, lowered by one while the last unit is incomplete.
 */
#include "ccam/billing/patient_age.h"

namespace ccam {

std::int64_t age_in_years(const Date& birth, const Date& date) {
  std::int64_t years = static_cast<int>(date.year()) - static_cast<int>(birth.year());
  const unsigned dm = static_cast<unsigned>(date.month());
  const unsigned bm = static_cast<unsigned>(birth.month());
  // Born 29 February 2020, on 28 February 2021: 1 - 1 = 0 years; the first year completes on 1
  // March.
  if (dm < bm || (dm == bm && date.day() < birth.day())) --years;
  return years;
}

std::optional<std::int64_t> age_in_unit(const Date& birth, const Date& date, std::uint8_t unit) {
  if (date < birth) return std::nullopt;
  switch (unit) {
    case 0:
      return (std::chrono::sys_days(date) - std::chrono::sys_days(birth)).count();
    case 1: {
      std::int64_t months = 12 * (static_cast<int>(date.year()) - static_cast<int>(birth.year())) +
                            (static_cast<int>(static_cast<unsigned>(date.month())) -
                             static_cast<int>(static_cast<unsigned>(birth.month())));
      // From 31 January to 28 February: 1 - 1 = 0 months.
      if (date.day() < birth.day()) --months;
      return months;
    }
    case 2:
      return age_in_years(birth, date);
    default:
      return std::nullopt;
  }
}

}  // namespace ccam
