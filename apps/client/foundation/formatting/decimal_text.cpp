#include "client/foundation/formatting/decimal_text.h"

#include <QLocale>
#include <cmath>

namespace tavrel::formatting {

QString RoundedDecimal::text(bool grouped) const {
  QString out = grouped ? groupDigits(integer) : integer;
  if (!fraction.isEmpty()) out += u',' + fraction;
  return negative ? u'-' + out : out;
}

QString groupDigits(const QString& digits) {
  QString out;
  out.reserve(digits.size() + digits.size() / 3);
  for (qsizetype i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.append(QChar(u'\u202F'));
    out.append(digits[i]);
  }
  return out;
}

RoundedDecimal roundedDecimal(double value, int shift, int decimals) {
  RoundedDecimal out;
  if (std::isnan(value)) {
    out.integer = QStringLiteral("NaN");
    return out;
  }
  out.negative = std::signbit(value);
  if (std::isinf(value)) {
    out.integer = QStringLiteral("\u221E");
    return out;
  }
  // d.ddddde±x: the digits, then the exponent of the first one.
  const QString scientific = QString::number(std::fabs(value), 'e', QLocale::FloatingPointShortest);
  const qsizetype e = scientific.indexOf(u'e');
  QString digits = scientific.left(e);
  digits.remove(u'.');
  const int exponent = scientific.mid(e + 1).toInt();
  // Digits before the decimal point once shifted, and digits kept.
  const int point = exponent + 1 + shift;
  const int kept = point + decimals;
  QString result;  // kept digits, before carrying
  bool roundUp = false;
  if (kept < 0) {
    result.clear();
  } else if (kept >= digits.size()) {
    result = digits + QString(kept - digits.size(), u'0');
  } else {
    result = digits.left(kept);
    roundUp = digits[kept] >= u'5';
  }
  if (roundUp) {
    int i = static_cast<int>(result.size()) - 1;
    while (i >= 0 && result[i] == u'9') result[i--] = u'0';
    if (i >= 0) {
      result[i] = QChar(result[i].unicode() + 1);
    } else {
      result.prepend(u'1');
    }
  }
  // Left-pad so that there is at least one integer digit.
  const int width = std::max<int>(static_cast<int>(result.size()), decimals + 1);
  result = QString(width - result.size(), u'0') + result;
  out.integer = result.left(result.size() - decimals);
  out.fraction = result.right(decimals);
  // Strip leading zeros of the integer part, keeping one.
  qsizetype lead = 0;
  while (lead + 1 < out.integer.size() && out.integer[lead] == u'0') ++lead;
  out.integer.remove(0, lead);
  return out;
}

}  // namespace tavrel::formatting
