// Every format by code point: U+00A0, U+202F, U+2212 and U+2013 are written
// as escapes in the expected texts.
#include "client/foundation/formatting/app_formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavrel::formatting {
namespace {

using client::bridge::AccountingGrouping;

// One row of a table: the text already formatted, and the expected one as a UTF-8 literal. The
// name identifies the row in a failure message.
struct Case {
  const char* name;
  QString actual;
  const char* expected;
};

// Uses EXPECT rather than ASSERT, so one wrong row does not hide those after it.
void expectAll(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual, QString::fromUtf8(c.expected)) << c.name;
  }
}

// Takes plain ints so that the tables stay free of casts; callers must pass positive values, since
// a negative one would wrap to a large unsigned number.
CalendarDate day(int y, int m, int d) {
  return CalendarDate(y, static_cast<quint32>(m), static_cast<quint32>(d));
}

const AppFormats f;

// Amounts are in cents: 123456 is 1 234,56 €. money omits the decimals when the cents are zero,
// exactMoney never does. The smallest qint64 is included because its magnitude does not fit in a
// signed 64-bit integer.
TEST(AppFormatsTest, Money) {
  expectAll({
      {"whole thousands", f.money(1200000), "12\u202F000\u00A0€"},
      {"with cents", f.money(123456), "1\u202F234,56\u00A0€"},
      {"zero", f.money(0), "0\u00A0€"},
      {"negative cents", f.money(-150), "-1,50\u00A0€"},
      {"one euro", f.money(100), "1\u00A0€"},
      {"one cent over", f.money(101), "1,01\u00A0€"},
      {"negative whole", f.money(-100), "-1\u00A0€"},
      {"millions", f.money(123456789), "1\u202F234\u202F567,89\u00A0€"},
      {"a cent", f.money(1), "0,01\u00A0€"},
      {"smallest", f.money(std::numeric_limits<qint64>::min()),
       "-92\u202F233\u202F720\u202F368\u202F547\u202F758,08\u00A0€"},
      {"exact whole", f.exactMoney(1200000), "12\u202F000,00\u00A0€"},
      {"exact zero", f.exactMoney(0), "0,00\u00A0€"},
      {"exact negative", f.exactMoney(-5), "-0,05\u00A0€"},
  });
}

// From a thousand euros on, three significant digits are kept: 1 234 € gives 1,23 k and 12 345,67
// € gives 12,3 k. Smaller amounts round to the whole euro. The unit has to follow the rounded
// value: 999,50 € becomes 1 k, and 999 999 € becomes 1 M rather than 1000 k.
TEST(AppFormatsTest, CompactMoney) {
  expectAll({
      {"under ten", f.compactMoney(999), "10\u00A0€"},
      {"plain", f.compactMoney(95040), "950\u00A0€"},
      {"plain rounds the euro", f.compactMoney(1250), "13\u00A0€"},
      {"rounds up to a thousand", f.compactMoney(99950), "1\u00A0k\u00A0€"},
      {"999,60 €", f.compactMoney(99960), "1\u00A0k\u00A0€"},
      {"999,40 € stays plain", f.compactMoney(99940), "999\u00A0€"},
      {"1 234 €", f.compactMoney(123400), "1,23\u00A0k\u00A0€"},
      {"12 345,67 €", f.compactMoney(1234567), "12,3\u00A0k\u00A0€"},
      {"123 456 €", f.compactMoney(12345600), "123\u00A0k\u00A0€"},
      {"999 999 € moves to M", f.compactMoney(99999900), "1\u00A0M\u00A0€"},
      {"1 500 000 €", f.compactMoney(150000000), "1,5\u00A0M\u00A0€"},
      {"milliards", f.compactMoney(254000000000), "2,54\u00A0Md\u00A0€"},
      {"10^12", f.compactMoney(300000000000000), "3\u00A0Bn\u00A0€"},
      {"zero", f.compactMoney(0), "0\u00A0€"},
      {"negative", f.compactMoney(-1234567), "-12,3\u00A0k\u00A0€"},
  });
}

// The scales differ between methods: basisPoints and rateSpan read 500 as 5 %, rate reads it as 50
// %, and percent takes a fraction. pointsValue takes hundredths and keeps one decimal with ties
// away from zero, so 115 gives 1,2, while -4 rounds to 0 and loses its sign.
TEST(AppFormatsTest, NumbersRatesAndDurations) {
  // The percent tie 0.285 is stored slightly below its decimal value, so multiplying by 100 and
  // rounding in binary would give 28. signedPercent takes its sign from the value before rounding:
  // 0.004 shows "+0 %", but 0.0 and -0.0 show none. Its minus is U+2212, whereas basisPoints uses
  // the ASCII hyphen.
  expectAll({
      {"count", f.count(1234), "1\u202F234"},
      {"count negative", f.count(-1234567), "-1\u202F234\u202F567"},
      {"duration 0", f.duration(0), "0\u00A0min"},
      {"duration 45", f.duration(45), "45\u00A0min"},
      {"duration 60", f.duration(60), "1\u00A0h"},
      {"duration 61", f.duration(61), "1\u00A0h\u00A001"},
      {"duration 1440", f.duration(1440), "24\u00A0h"},
      {"duration 600000", f.duration(600000), "10\u202F000\u00A0h"},
      {"bp 1200", f.basisPoints(1200), "12\u00A0%"},
      {"bp 1250", f.basisPoints(1250), "12,5\u00A0%"},
      {"bp 1234", f.basisPoints(1234), "12,34\u00A0%"},
      {"bp 5", f.basisPoints(5), "0,05\u00A0%"},
      {"bp 10", f.basisPoints(10), "0,1\u00A0%"},
      {"bp 0", f.basisPoints(0), "0\u00A0%"},
      {"bp negative", f.basisPoints(-250), "-2,5\u00A0%"},
      {"rate 500", f.rate(500), "50\u00A0%"},
      {"rate 125", f.rate(125), "12,5\u00A0%"},
      {"rate 1000", f.rate(1000), "100\u00A0%"},
      {"rate 1", f.rate(1), "0,1\u00A0%"},
      {"span", f.rateSpan(500, 800), "5\u00A0% à 8\u00A0%"},
      {"span equal", f.rateSpan(500, 500), "5\u00A0%"},
      {"percent", f.percent(0.125), "13\u00A0%"},
      {"percent decimal tie", f.percent(0.285), "29\u00A0%"},
      {"percent grouped", f.percent(12.345), "1\u202F235\u00A0%"},
      {"signed negative", f.signedPercent(-0.05), "\u22125\u00A0%"},
      {"signed rounds to 0", f.signedPercent(0.004), "+0\u00A0%"},
      {"signed zero", f.signedPercent(0.0), "0\u00A0%"},
      {"signed minus zero", f.signedPercent(-0.0), "0\u00A0%"},
      {"signed NaN", f.signedPercent(std::nan("")), "NaN\u00A0%"},
      {"points 1250", f.pointsValue(1250), "12,5"},
      {"points 1200", f.pointsValue(1200), "12"},
      {"points 1234", f.pointsValue(1234), "12,3"},
      {"points 5 half away", f.pointsValue(5), "0,1"},
      {"points -1250", f.pointsValue(-1250), "-12,5"},
      {"points -4 is 0", f.pointsValue(-4), "0"},
      {"points 115", f.pointsValue(115), "1,2"},
  });
}

// Years are padded to four digits in the numeric forms, as 987 and 24 show.
TEST(AppFormatsTest, Dates) {
  const QDateTime t(QDate(2024, 1, 5), QTime(14, 5));
  expectAll({
      {"date", f.date(day(2024, 1, 5)), "05/01/2024"},
      {"date early year", f.date(day(987, 12, 31)), "31/12/0987"},
      {"medium", f.mediumDate(t), "5 janv. 2024"},
      {"date time", f.dateTime(t), "5 janv. 2024 14:05"},
      {"range", f.range(DateRange(day(2024, 1, 5), day(2024, 2, 29))),
       "5 janv. 2024 \u2013 29 févr. 2024"},
      {"iso", iso(day(24, 1, 5)), "0024-01-05"},
  });
  // Going to a calendar date drops the time, and coming back gives midnight, so the round trip
  // does not restore 14:05.
  EXPECT_EQ(calendarDateOf(t), day(2024, 1, 5));
  EXPECT_EQ(toDateTime(day(2024, 1, 5)), QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
}

// The week form prints the date it is given: 15 August 2024 is a Thursday and is not moved to the
// start of its week. The short week form equals the short day form, and a quarter keeps its year
// in both lengths. 31 March and 1 October check the edges of the first and last quarters.
TEST(AppFormatsTest, Buckets) {
  const CalendarDate d = day(2024, 8, 15);
  expectAll({
      {"day", f.bucket(d, Granularity::day), "15 août"},
      {"week", f.bucket(d, Granularity::week), "Sem. du 15 août"},
      {"month", f.bucket(d, Granularity::month), "août 2024"},
      {"quarter", f.bucket(d, Granularity::quarter), "T3 2024"},
      {"short day", f.shortBucket(d, Granularity::day), "15/08"},
      {"short week", f.shortBucket(d, Granularity::week), "15/08"},
      {"short month", f.shortBucket(d, Granularity::month), "août"},
      {"short quarter", f.shortBucket(d, Granularity::quarter), "T3 2024"},
      {"first quarter", f.bucket(day(2024, 3, 31), Granularity::quarter), "T1 2024"},
      {"last quarter", f.bucket(day(2024, 10, 1), Granularity::quarter), "T4 2024"},
  });
}

// A week names a shared month or year only once, at the end: 5 to 11 January needs one month, 30
// December to 5 January needs both years. A range of a single day falls back to the medium date
// even when grouped by week. Month names get a capital because they open the text.
TEST(AppFormatsTest, AccountingPeriods) {
  const auto week = AccountingGrouping::week;
  expectAll({
      {"inside a month", f.accountingPeriod(day(2024, 1, 5), day(2024, 1, 11), week),
       "Semaine du 5 au 11 janv. 2024"},
      {"across months", f.accountingPeriod(day(2024, 1, 29), day(2024, 2, 4), week),
       "Semaine du 29 janv. au 4 févr. 2024"},
      {"across years", f.accountingPeriod(day(2024, 12, 30), day(2025, 1, 5), week),
       "Semaine du 30 déc. 2024 au 5 janv. 2025"},
      {"one day", f.accountingPeriod(day(2024, 1, 5), day(2024, 1, 5), week), "5 janv. 2024"},
      {"month", f.accountingPeriod(day(2024, 8, 1), day(2024, 8, 31), AccountingGrouping::month),
       "Août 2024"},
      {"month accent",
       f.accountingPeriod(day(2024, 2, 1), day(2024, 2, 29), AccountingGrouping::month),
       "Février 2024"},
      {"year", f.accountingPeriod(day(2024, 1, 1), day(2024, 12, 31), AccountingGrouping::year),
       "2024"},
  });
}

// The free forms the value inputs use stay the same texts.
TEST(AppFormatsTest, FreeForms) {
  EXPECT_EQ(duration(90), QStringLiteral("1\u00A0h\u00A030"));
  EXPECT_EQ(groupedCount(999), QStringLiteral("999"));
  // An out-of-range month must give no text; this comparison treats null and empty strings as
  // equal.
  EXPECT_EQ(shortMonthName(13), QString());
  EXPECT_EQ(monthName(9), QStringLiteral("septembre"));
}

}  // namespace
}  // namespace tavrel::formatting
