// 1900-system date serials, with the day that never existed.
#include "xlsx/date_serial.h"

#include <gtest/gtest.h>

#include <string>

namespace xlsx {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;
using std::chrono::year_month_day;

// Nothing is validated here, so ymd(2025, 2, 30) yields a date whose ok() is false, which the
// tests pass on as input.
year_month_day ymd(int y, unsigned m, unsigned d) { return year{y} / month{m} / day{d}; }

// g++ 12 cannot print calendar dates.
std::string text(std::optional<year_month_day> date) {
  if (!date) return "none";
  return std::to_string(static_cast<int>(date->year())) + "-" +
         std::to_string(static_cast<unsigned>(date->month())) + "-" +
         std::to_string(static_cast<unsigned>(date->day()));
}

TEST(DateSerialTest, DatesToSerials) {
  struct Case {
    year_month_day date;
    std::optional<std::int64_t> serial;
  };
  // Serial 60 stands for 29 February 1900, a day the real calendar lacks, so the numbering jumps
  // from 59 on 28 February to 61 on 1 March. The accepted range ends at 9999-12-31; dates outside
  // it, or not in the calendar, have no serial.
  const Case cases[] = {
      {ymd(1900, 1, 1), 1},
      {ymd(1900, 2, 28), 59},
      {ymd(1900, 3, 1), 61},
      {ymd(1900, 2, 29), std::nullopt},
      {ymd(2023, 3, 15), 45000},
      {ymd(2024, 2, 29), 45351},
      {ymd(9999, 12, 31), 2958465},
      {ymd(1899, 12, 31), std::nullopt},
      {ymd(1850, 1, 1), std::nullopt},
      {ymd(10000, 1, 1), std::nullopt},
      {ymd(2025, 2, 30), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(date_serial(c.date), c.serial) << text(c.date);
}

TEST(DateSerialTest, SerialsToDates) {
  struct Case {
    std::int64_t serial;
    std::optional<year_month_day> date;
  };
  // The same pairs in reverse. 60 gives no date, and 0 and 2958466 lie just outside the two ends
  // of the range.
  const Case cases[] = {
      {1, ymd(1900, 1, 1)},  {59, ymd(1900, 2, 28)},    {60, std::nullopt},
      {61, ymd(1900, 3, 1)}, {45000, ymd(2023, 3, 15)}, {2958465, ymd(9999, 12, 31)},
      {0, std::nullopt},     {-1, std::nullopt},        {2958466, std::nullopt},
  };
  // Both sides go through text(), so a missing date compares as "none" and a failure prints
  // readable dates.
  for (const Case& c : cases) EXPECT_EQ(text(date_from_serial(c.serial)), text(c.date)) << c.serial;
}

}  // namespace
}  // namespace xlsx
