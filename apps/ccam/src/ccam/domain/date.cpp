/*
 * Converts between calendar dates and their packed decimal numbers, and shifts dates by whole
 * days, answering with no value when the result would not be a real date.
 */
#include "ccam/domain/date.h"

namespace ccam {

std::optional<Date> date_from_number(std::uint32_t number) {
  const std::uint32_t year = number / 10000;
  const std::uint32_t month = (number / 100) % 100;
  const std::uint32_t day = number % 100;
  // This test must precede the construction below: std::chrono::year holds only -32767 to 32767,
  // and a larger number leaves an unspecified year that ok() could accept.
  if (year > static_cast<std::uint32_t>(static_cast<int>(std::chrono::year::max()))) {
    return std::nullopt;
  }
  const Date date{std::chrono::year{static_cast<int>(year)}, std::chrono::month{month},
                  std::chrono::day{day}};
  if (!date.ok()) return std::nullopt;
  return date;
}

std::uint32_t date_number(const Date& date) {
  return static_cast<std::uint32_t>(static_cast<int>(date.year())) * 10000 +
         static_cast<unsigned>(date.month()) * 100 + static_cast<unsigned>(date.day());
}

std::optional<Date> add_days(const Date& date, int days) {
  using namespace std::chrono;
  // Counting in serial days carries over months and leap years: 28 February 2024 plus 2 gives 1
  // March.
  const sys_days shifted = sys_days(date) + std::chrono::days(days);
  constexpr sys_days kFirst = sys_days(year::min() / January / 1);
  constexpr sys_days kLast = sys_days(year::max() / December / 31);
  if (shifted < kFirst || shifted > kLast) return std::nullopt;
  return Date{shifted};
}

}  // namespace ccam
