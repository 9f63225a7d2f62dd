#pragma once

// French number and duration texts shown by the value inputs. Pure
// functions; callable from any thread.

#include <QDateTime>
#include <QString>

namespace tavrel::formatting {

// `n` in decimal with its digits grouped by three with U+202F: 1234 gives
// "1 234".
QString groupedCount(qint64 n);

// A duration of `minutes` (0 or more): "45 min", "2 h", "1 h 05", with
// U+00A0 between the number and the unit.
QString duration(qint64 minutes);

// The abbreviated French month name of `month` (1 to 12): "janv.".
QString shortMonthName(int month);

// A local date and time, "5 janv. 2024 14:05".
QString dateTime(const QDateTime& local);

}  // namespace tavrel::formatting
