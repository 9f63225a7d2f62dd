/*
 * Builds French display texts by appending digits, padding and units piece by piece, without going
 * through a locale. The functions keep no changing state; duration takes its hour count from
 * groupedCount, and dateTime takes its month from shortMonthName.
 */
#include "formatting/app_formats.h"

namespace tavrel::formatting {
namespace {

constexpr char16_t kNoBreakSpace = u'\u00A0';
constexpr char16_t kNarrowNoBreakSpace = u'\u202F';

}  // namespace

QString groupedCount(qint64 n) {
  const bool negative = n < 0;
  // Through unsigned arithmetic, so that the smallest value has a magnitude.
  quint64 magnitude = negative ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
  const QString digits = QString::number(magnitude);
  QString out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (negative) out.append(u'-');
  for (qsizetype i = 0; i < digits.size(); ++i) {
    // Counts from the right: 1234567 has seven digits, so separators go before indexes 1 and 4.
    // The i > 0 test keeps 123456 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.append(QChar(kNarrowNoBreakSpace));
    out.append(digits[i]);
  }
  return out;
}

QString duration(qint64 minutes) {
  const qint64 hours = minutes / 60;
  qint64 rest = minutes % 60;
  if (rest < 0) rest += 60;
  if (minutes >= 0 && minutes < 60) {
    return QString::number(minutes) + QChar(kNoBreakSpace) + QStringLiteral("min");
  }
  QString out = groupedCount(hours) + QChar(kNoBreakSpace) + u'h';
  // Whole hours show no minutes, so 120 gives "2 h"; 65 leaves 5, padded to "05".
  if (rest != 0) {
    out += QChar(kNoBreakSpace) + QStringLiteral("%1").arg(rest, 2, 10, QChar(u'0'));
  }
  return out;
}

QString shortMonthName(int month) {
  static const char16_t* const kNames[] = {u"janv.", u"févr.", u"mars",  u"avr.", u"mai",  u"juin",
                                           u"juil.", u"août",  u"sept.", u"oct.", u"nov.", u"déc."};
  // Guards the table index below; a month outside 1 to 12 gives a null string.
  if (month < 1 || month > 12) return {};
  return QString::fromUtf16(kNames[month - 1]);
}

QString dateTime(const QDateTime& local) {
  const QDate date = local.date();
  const QTime time = local.time();
  return QStringLiteral("%1 %2 %3 %4:%5")
      .arg(date.day())
      .arg(shortMonthName(date.month()))
      .arg(date.year())
      .arg(time.hour(), 2, 10, QChar(u'0'))
      .arg(time.minute(), 2, 10, QChar(u'0'));
}

}  // namespace tavrel::formatting
