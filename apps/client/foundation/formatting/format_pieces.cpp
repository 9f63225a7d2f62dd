/*
 * Joins ready-made number and date texts into French phrases; callers do the grouping, padding and
 * rounding beforehand.
 */
#include "client/foundation/formatting/format_pieces.h"

#include "client/foundation/formatting/french_plural.h"

namespace tavrel::client::l10n {

QString durationMinutes(qint64 minutes) {
  return plainInteger(minutes) + QStringLiteral("\u00A0min");
}

QString durationHours(const QString& hours) { return hours + QStringLiteral("\u00A0h"); }

// `minutes` must come already padded, "05" and not "5". No-break spaces on both sides of the h
// keep the duration on one line.
QString durationHoursMinutes(const QString& hours, const QString& minutes) {
  return hours + QStringLiteral("\u00A0h\u00A0") + minutes;
}

QString bucketWeek(const QString& day) { return QStringLiteral("Sem. du ") + day; }

QString bucketQuarter(qint64 quarter, qint64 year) {
  return u'T' + plainInteger(quarter) + u' ' + plainInteger(year);
}

// `start` may be shortened to a bare day, since `end` carries the month and year.
QString accountingWeek(const QString& start, const QString& end) {
  return QStringLiteral("Semaine du ") + start + QStringLiteral(" au ") + end;
}

QString accountingRateRange(const QString& low, const QString& high) {
  return low + QStringLiteral(" à ") + high;
}

}  // namespace tavrel::client::l10n
