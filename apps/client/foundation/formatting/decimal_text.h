#pragma once

// Decimal rounding of doubles as the French formats show them: the value's
// shortest round-trip digits (those a reader sees when the double is
// printed) are rounded in decimal, halves away from zero, so that 0.285
// shown as a whole percent is 29 % and not 28 % as binary arithmetic on
// 28.499999999999996 would give.
//
// Pure functions; callable from any thread.

#include <QString>

namespace tavrel::formatting {

struct RoundedDecimal {
  bool negative = false;  // the value was below zero (-0 included)
  QString integer;        // digits, at least one; "NaN" or "∞" for those values
  QString fraction;       // exactly the requested number of digits

  // "-1 234,5": grouped by three with U+202F when asked, "," before the
  // fraction, "-" when negative.
  QString text(bool grouped) const;
};

// `value` times 10^shift, rounded to `decimals` decimals (0 or more).
RoundedDecimal roundedDecimal(double value, int shift, int decimals);

// `digits` (ASCII digits only) grouped by three from the right with U+202F.
QString groupDigits(const QString& digits);

}  // namespace tavrel::formatting
