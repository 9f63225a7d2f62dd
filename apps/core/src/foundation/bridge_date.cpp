#include "foundation/bridge_date.h"

namespace tavrel::core {

std::optional<std::chrono::year_month_day> real_date(const CalendarDate& date) {
  if (date.year < static_cast<int>(std::chrono::year::min()) ||
      date.year > static_cast<int>(std::chrono::year::max()) || date.month < 1 || date.month > 12 ||
      date.day < 1 || date.day > 31) {
    return std::nullopt;
  }
  const std::chrono::year_month_day day{std::chrono::year{date.year},
                                        std::chrono::month{date.month}, std::chrono::day{date.day}};
  if (!day.ok()) return std::nullopt;
  return day;
}

CalendarDate bridge_date(const std::chrono::year_month_day& date) {
  return CalendarDate{static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day())};
}

}  // namespace tavrel::core
