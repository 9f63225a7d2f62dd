/*
 * Turns integer amounts, rates, durations and dates into French texts. The integer amount and rate
 * formats work on an unsigned magnitude and put the sign back at the end through signedText, while
 * the two percent formats send a double through roundedDecimal. Phrases such as week and quarter
 * names come from client::l10n. No state is kept, so calls need no order, and the free
 * groupedCount, duration and dateTime forward to a temporary AppFormats to give the same text as
 * the members.
 */
#include "client/foundation/formatting/app_formats.h"

#include <cmath>

#include "client/foundation/formatting/decimal_text.h"
#include "client/foundation/formatting/format_pieces.h"
#include "client/foundation/formatting/french_plural.h"

namespace tavrel::formatting {
namespace {

namespace l10n = client::l10n;

constexpr char16_t kNoBreakSpace = u'\u00A0';
const QString kEuroSuffix = QStringLiteral("\u00A0€");
const QString kPercentSuffix = QStringLiteral("\u00A0%");

// For -5 the cast wraps to 2^64 - 5 and the subtraction from 0 wraps back to 5.
quint64 magnitudeOf(qint64 n) {
  // Through unsigned arithmetic, so that the smallest value has a magnitude.
  return n < 0 ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
}

// A magnitude of hundredths (cents, basis points, hundredths of a point)
// as "units,dd" with `decimals` (0 to 2) decimals; only exact cases reach
// here with fewer than two.
QString hundredths(quint64 magnitude, int decimals, bool grouped) {
  const quint64 units = magnitude / 100;
  const quint64 rest = magnitude % 100;
  QString out = grouped ? groupDigits(QString::number(units)) : QString::number(units);
  // The padding keeps the zero of small remainders: 1205 gives "12,05", not "12,5".
  if (decimals == 2) out += u',' + QStringLiteral("%1").arg(rest, 2, 10, QChar(u'0'));
  // Drops the last digit, so the magnitude must be a multiple of ten: 1250 gives "12,5".
  if (decimals == 1) out += u',' + QString::number(rest / 10);
  return out;
}

QString signedText(bool negative, const QString& digits) {
  return negative ? u'-' + digits : digits;
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); }

QString dayMonth(const QDate& d) {
  return QString::number(d.day()) + u' ' + shortMonthName(d.month());
}

QString upperFirst(const QString& text) {
  if (text.isEmpty()) return text;
  return text.left(1).toUpper() + text.mid(1);
}

// Integer division groups the months by three: 1 to 3 give 1, and 12 gives 11 / 3 + 1 = 4.
int quarterOf(int month) { return (month - 1) / 3 + 1; }

}  // namespace

QString AppFormats::money(qint64 cents) const {
  const quint64 m = magnitudeOf(cents);
  return signedText(cents < 0, hundredths(m, m % 100 == 0 ? 0 : 2, true)) + kEuroSuffix;
}

QString AppFormats::exactMoney(qint64 cents) const {
  return signedText(cents < 0, hundredths(magnitudeOf(cents), 2, true)) + kEuroSuffix;
}

// Rounds to three significant digits while still in cents, then places the comma by cutting the
// digit string, so no floating point is involved. For 1234567 cents the step is 10000, the rounded
// value 1230000, the style 1 (k), and the cut gives "12" and "30000", shown as 12,3 k €.
QString AppFormats::compactMoney(qint64 cents) const {
  static const char16_t* const kSuffixes[] = {u"", u"k", u"M", u"Md", u"Bn"};
  const quint64 m = magnitudeOf(cents);
  // Three significant digits of the value are three of the cents.
  const int digits = static_cast<int>(QString::number(m).size());
  quint64 rounded = m;
  if (digits > 3) {
    quint64 step = 1;
    for (int i = 3; i < digits; ++i) step *= 10;
    // Rounds the magnitude half up, which for a signed amount means away from zero. 99999999 cents
    // becomes 100000000, so 999 999,99 € shows as 1 M € and not 1000 k €.
    rounded = (m / step + (m % step >= step / 2 ? 1 : 0)) * step;
  }
  // Euro digits of the rounded value choose the style: 4 to 6 give k, and
  // so on; a value that rounded up to a threshold has already moved on.
  const int euroDigits = static_cast<int>(QString::number(rounded / 100).size());
  // The cap at 4 keeps the index inside kSuffixes; beyond that the integer part simply grows past
  // three digits.
  const int style = m < 1000 || rounded < 100000 ? 0 : std::min((euroDigits - 1) / 3, 4);
  if (style == 0) {
    // Starts again from the unrounded cents. 99949 cents gives 999 €, while 99950 has already
    // rounded up to 100000 and takes the k style, so 1000 never appears here.
    const quint64 euros = m / 100 + (m % 100 >= 50 ? 1 : 0);
    return signedText(cents < 0, QString::number(euros)) + kEuroSuffix;
  }
  // The quotient by the style's divisor, from the rounded cents.
  int scale = 2 + 3 * style;
  QString text = QString::number(rounded);
  while (text.size() <= scale) text.prepend(u'0');
  QString integer = text.left(text.size() - scale);
  QString fraction = text.mid(text.size() - scale);
  // The integer part uses up some of the three digits: "1" leaves two decimals, "12" one, "123"
  // none.
  const int decimals = std::max(0, 3 - static_cast<int>(integer.size()));
  // Only zeros are cut, since the rounding left nothing else after the third digit.
  fraction.truncate(decimals);
  while (fraction.endsWith(u'0')) fraction.chop(1);
  const QString number = fraction.isEmpty() ? integer : integer + u',' + fraction;
  return signedText(cents < 0, number) + kNoBreakSpace + QString::fromUtf16(kSuffixes[style]) +
         kEuroSuffix;
}

QString AppFormats::count(qint64 n) const { return l10n::groupedInteger(n); }

QString AppFormats::duration(qint64 minutes) const {
  // Negative values also stop here, so the division below sees only 60 or more.
  if (minutes < 60) return l10n::durationMinutes(minutes);
  const qint64 hours = minutes / 60;
  const qint64 rest = minutes % 60;
  if (rest == 0) return l10n::durationHours(count(hours));
  // Minutes are padded to two digits: 65 gives 1 h 05.
  return l10n::durationHoursMinutes(count(hours), twoDigits(static_cast<int>(rest)));
}

QString AppFormats::basisPoints(qint64 bp) const {
  const quint64 m = magnitudeOf(bp);
  // Picks the fewest decimals that lose nothing: 1200 needs 0, 1250 needs 1, 1205 needs 2.
  const int decimals = m % 100 == 0 ? 0 : (m % 10 == 0 ? 1 : 2);
  return signedText(bp < 0, hundredths(m, decimals, true)) + kPercentSuffix;
}

QString AppFormats::rate(qint64 permille) const {
  const quint64 m = magnitudeOf(permille);
  QString number = groupDigits(QString::number(m / 10));
  if (m % 10 != 0) number += u',' + QString::number(m % 10);
  return signedText(permille < 0, number) + kPercentSuffix;
}

QString AppFormats::rateSpan(qint64 low, qint64 high) const {
  // Comparing the raw values is enough, because basisPoints is exact and two different values
  // never give the same text.
  if (low == high) return basisPoints(low);
  return l10n::accountingRateRange(basisPoints(low), basisPoints(high));
}

QString AppFormats::percent(double fraction) const {
  // The shift by 2 makes the percent in decimal digits: 0.125 becomes 12.5 and rounds to 13.
  return roundedDecimal(fraction, 2, 0).text(true) + kPercentSuffix;
}

QString AppFormats::signedPercent(double fraction) const {
  // The magnitude is formatted without a sign, because text() would write an ASCII "-" where
  // U+2212 is wanted. The sign then follows the unrounded fraction, so 0.001 gives "+0 %"; NaN
  // fails both comparisons and stays unsigned.
  const QString digits = roundedDecimal(std::fabs(fraction), 2, 0).text(true) + kPercentSuffix;
  if (fraction > 0) return u'+' + digits;
  if (fraction < 0) return u'\u2212' + digits;
  return digits;
}

QString AppFormats::pointsValue(qint64 hundredths) const {
  const quint64 m = magnitudeOf(hundredths);
  // Tenths, halves away from zero; exact, since the value is m / 100.
  const quint64 tenths = m / 10 + (m % 10 >= 5 ? 1 : 0);
  QString number = groupDigits(QString::number(tenths / 10));
  if (tenths % 10 != 0) number += u',' + QString::number(tenths % 10);
  // A value that rounds to zero loses its sign: -4 gives "0", while -5 rounds to one tenth and
  // gives "-0,1".
  return signedText(hundredths < 0 && tenths != 0, number);
}

QString AppFormats::date(const CalendarDate& d) const {
  return twoDigits(static_cast<int>(d.day())) + u'/' + twoDigits(static_cast<int>(d.month())) +
         u'/' + QStringLiteral("%1").arg(d.year(), 4, 10, QChar(u'0'));
}

QString AppFormats::mediumDate(const QDate& d) const {
  return dayMonth(d) + u' ' + QString::number(d.year());
}

QString AppFormats::dateTime(const QDateTime& local) const {
  // Takes the fields as they stand, with no time zone conversion; the caller passes a value
  // already in local time.
  const QTime time = local.time();
  return mediumDate(local.date()) + u' ' + twoDigits(time.hour()) + u':' + twoDigits(time.minute());
}

QString AppFormats::range(const DateRange& r) const {
  return mediumDate(toQDate(r.start())) + QStringLiteral(" \u2013 ") + mediumDate(toQDate(r.end()));
}

QString AppFormats::bucket(const CalendarDate& d, Granularity granularity) const {
  const QDate day = toQDate(d);
  switch (granularity) {
    case Granularity::day:
      return dayMonth(day);
    case Granularity::week:
      return l10n::bucketWeek(dayMonth(day));
    case Granularity::month:
      return shortMonthName(day.month()) + u' ' + QString::number(day.year());
    case Granularity::quarter:
      // Leaves the switch for the shared return below, so the function returns a text on every
      // path.
      break;
  }
  return l10n::bucketQuarter(quarterOf(static_cast<int>(d.month())), d.year());
}

QString AppFormats::shortBucket(const CalendarDate& d, Granularity granularity) const {
  switch (granularity) {
    case Granularity::day:
    case Granularity::week:
      return twoDigits(static_cast<int>(d.day())) + u'/' + twoDigits(static_cast<int>(d.month()));
    case Granularity::month:
      return shortMonthName(static_cast<int>(d.month()));
    case Granularity::quarter:
      break;
  }
  return l10n::bucketQuarter(quarterOf(static_cast<int>(d.month())), d.year());
}

// Month and year texts look at `start` alone; `end` matters only for a week.
QString AppFormats::accountingPeriod(const CalendarDate& start, const CalendarDate& end,
                                     AccountingGrouping grouping) const {
  const QDate s = toQDate(start);
  switch (grouping) {
    case AccountingGrouping::week:
      break;
    case AccountingGrouping::month:
      return upperFirst(monthName(s.month())) + u' ' + QString::number(s.year());
    case AccountingGrouping::year:
      return QString::number(s.year());
  }
  const QDate e = toQDate(end);
  // A span of one day is shown as a plain date, without the "Semaine du" phrase.
  if (s == e) return mediumDate(s);
  QString first;
  // The first date leaves out what it shares with the second: "5" for 5 to 11 janv. 2024, "29
  // janv." when only the year is the same, and the full date across a new year.
  if (s.year() == e.year() && s.month() == e.month()) {
    first = QString::number(s.day());
  } else if (s.year() == e.year()) {
    first = dayMonth(s);
  } else {
    first = mediumDate(s);
  }
  return l10n::accountingWeek(first, mediumDate(e));
}

CalendarDate calendarDateOf(const QDateTime& local) {
  const QDate d = local.date();
  return CalendarDate(d.year(), static_cast<quint32>(d.month()), static_cast<quint32>(d.day()));
}

QDateTime toDateTime(const CalendarDate& d) { return QDateTime(toQDate(d), QTime(0, 0)); }

QDate toQDate(const CalendarDate& d) {
  return QDate(d.year(), static_cast<int>(d.month()), static_cast<int>(d.day()));
}

QString iso(const CalendarDate& d) {
  // Each arg call fills the lowest marker left, so year, month and day must stay in this order.
  return QStringLiteral("%1-%2-%3")
      .arg(d.year(), 4, 10, QChar(u'0'))
      .arg(d.month(), 2, 10, QChar(u'0'))
      .arg(d.day(), 2, 10, QChar(u'0'));
}

QString monthName(int month) {
  static const char16_t* const kNames[] = {u"janvier",   u"février", u"mars",     u"avril",
                                           u"mai",       u"juin",    u"juillet",  u"août",
                                           u"septembre", u"octobre", u"novembre", u"décembre"};
  // Guards the table index; month 0, which an invalid QDate reports, gives an empty text.
  if (month < 1 || month > 12) return {};
  return QString::fromUtf16(kNames[month - 1]);
}

QString shortMonthName(int month) {
  static const char16_t* const kNames[] = {u"janv.", u"févr.", u"mars",  u"avr.", u"mai",  u"juin",
                                           u"juil.", u"août",  u"sept.", u"oct.", u"nov.", u"déc."};
  // The same guard as in monthName, for the same index.
  if (month < 1 || month > 12) return {};
  return QString::fromUtf16(kNames[month - 1]);
}

QString groupedCount(qint64 n) { return AppFormats().count(n); }

QString duration(qint64 minutes) { return AppFormats().duration(minutes); }

QString dateTime(const QDateTime& local) { return AppFormats().dateTime(local); }

}  // namespace tavrel::formatting
