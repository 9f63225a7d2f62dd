#include "xlsx/date_serial.h"

#include "xlsx/sheet_limits.h"

namespace xlsx {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

constexpr sys_days kEpoch{year{1899} / month{12} / day{31}};
// The fictitious 1900-02-29.
constexpr std::int64_t kPhantomLeapDay = 60;
constexpr std::int64_t kLastSerial = 2'958'465;  // 9999-12-31

}  // namespace

std::optional<std::int64_t> date_serial(year_month_day date) {
  if (!date.ok()) return std::nullopt;
  const int y = static_cast<int>(date.year());
  if (y < kMinDateYear || y > kMaxDateYear) return std::nullopt;
  const std::int64_t days = (sys_days{date} - kEpoch).count();
  return days < kPhantomLeapDay ? days : days + 1;
}

std::optional<year_month_day> date_from_serial(std::int64_t serial) {
  if (serial < 1 || serial == kPhantomLeapDay || serial > kLastSerial) return std::nullopt;
  const std::int64_t days = serial < kPhantomLeapDay ? serial : serial - 1;
  return year_month_day{kEpoch + std::chrono::days{days}};
}

}  // namespace xlsx
