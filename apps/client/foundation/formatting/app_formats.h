#pragma once

// French number, amount, rate, duration and date texts: every figure a
// screen shows goes through here, so the whole interface writes them the
// same way. Amounts are integer euro cents, rates integer basis points or
// per-mille, durations integer minutes; the formatter never computes a
// domain figure. Where a value has more decimals than are shown it is
// rounded to the nearest, halves away from zero, on the decimal value of
// the double (its shortest round-trip digits), as ICU does.
//
// Pure functions and a stateless value type; callable from any thread.

#include <QDate>
#include <QDateTime>
#include <QString>

#include "client/foundation/bridge/client_records.h"

namespace tavrel::formatting {

using client::bridge::AccountingGrouping;
using client::bridge::CalendarDate;
using client::bridge::DateRange;
using client::bridge::Granularity;

class AppFormats {
 public:
  // Stateless: every format is a table of ours, so an instance costs nothing.
  AppFormats() {}

  // Whole euros when the cents are a multiple of 100, else two decimals:
  // 1 234,56 € (U+202F between groups, U+00A0 before €), -1,50 €.
  QString money(qint64 cents) const;
  // Always two decimals: 12 000,00 €.
  QString exactMoney(qint64 cents) const;
  // Under 1 000 € a whole-euro amount without grouping (950 €); from there
  // at most three significant digits and k, M, Md or Bn: 12,3 k €.
  QString compactMoney(qint64 cents) const;

  // The French decimal pattern: 1 234.
  QString count(qint64 n) const;
  // 45 min, 2 h, 1 h 05 (U+00A0 around h and before min).
  QString duration(qint64 minutes) const;
  // Hundredths of a percent with 0, 1 or 2 decimals as the value needs:
  // 12 %, 12,5 %, 12,34 % (U+00A0 before %).
  QString basisPoints(qint64 bp) const;
  // Tenths of a percent with 0 or 1 decimal: 50 %, 12,5 %.
  QString rate(qint64 permille) const;
  // basisPoints of one value, or "low à high" of two different ones.
  QString rateSpan(qint64 low, qint64 high) const;
  // A fraction as a whole percent: 0.125 gives 13 %.
  QString percent(double fraction) const;
  // percent of the magnitude with "+" above 0 and U+2212 below; 0, -0 and
  // NaN get no sign.
  QString signedPercent(double fraction) const;
  // Hundredths of a point with at most one decimal, no trailing zero: 12,5.
  QString pointsValue(qint64 hundredths) const;

  // 05/01/2024.
  QString date(const CalendarDate& d) const;
  // 5 janv. 2024.
  QString mediumDate(const QDate& d) const;
  QString mediumDate(const QDateTime& local) const { return mediumDate(local.date()); }
  // 5 janv. 2024 14:05.
  QString dateTime(const QDateTime& local) const;
  // Both ends as mediumDate, joined by " – " (U+2013).
  QString range(const DateRange& r) const;
  // A chart bucket: 5 janv., Sem. du 5 janv., janv. 2024, T1 2024.
  QString bucket(const CalendarDate& d, Granularity granularity) const;
  // Its short form: 05/01, janv., T1 2024.
  QString shortBucket(const CalendarDate& d, Granularity granularity) const;
  // A week span ("Semaine du 5 au 11 janv. 2024"), a month with its first
  // letter upper-cased ("Janvier 2024") or a year.
  QString accountingPeriod(const CalendarDate& start, const CalendarDate& end,
                           AccountingGrouping grouping) const;
};

// The calendar date of a local date-time.
CalendarDate calendarDateOf(const QDateTime& local);
// Local midnight of `d`.
QDateTime toDateTime(const CalendarDate& d);
// `d` as a QDate (invalid when `d` is no real day).
QDate toQDate(const CalendarDate& d);
// 2024-01-05: the year padded to four digits, month and day to two.
QString iso(const CalendarDate& d);

// The French month names, 1 to 12; empty outside.
QString monthName(int month);
QString shortMonthName(int month);

// Free forms kept for the value inputs: count, duration and dateTime above.
QString groupedCount(qint64 n);
QString duration(qint64 minutes);
QString dateTime(const QDateTime& local);

}  // namespace tavrel::formatting
