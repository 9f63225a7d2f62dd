#include "foundation/time/clock.h"

#include <ctime>

namespace tavrel::core {

std::chrono::system_clock::time_point SystemClock::now() const {
  return std::chrono::system_clock::now();
}

std::chrono::year_month_day SystemClock::today() const {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now());
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) {
    // No local time zone available: the UTC day is the best answer left.
    return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(now()));
  }
  return std::chrono::year_month_day(std::chrono::year(local.tm_year + 1900),
                                     std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                     std::chrono::day(static_cast<unsigned>(local.tm_mday)));
}

}  // namespace tavrel::core
