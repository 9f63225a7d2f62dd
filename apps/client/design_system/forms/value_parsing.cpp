/*
 * Converts between what the user types and the integers or days behind it. Number text loses its
 * white space, has to match a pattern as a whole and must stay within the pattern's digit limit or
 * an explicit range; anything else gives nullopt. The formatters write a decimal comma, which the
 * parsers read back. filterKeystrokes() and applyDateMask() only shape text while it is typed, so
 * their result can still fail to parse.
 */
#include "client/design_system/forms/value_parsing.h"

#include <QRegularExpression>

namespace tavrel::design_system {
namespace {

constexpr QLatin1StringView kDateMask("##/##/####");

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Removes all white space (U+00A0 and U+202F included) and reads "," as ".".
QString normaliseNumber(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c.isSpace()) continue;
    out.append(c == u',' ? QChar(u'.') : c);
  }
  return out;
}

// Integer part × 100 + up to two decimals padded on the right.
qint64 hundredths(const QString& whole, const QString& decimals) {
  // Without the padding "12.5" would give 1205; with it the decimals become "50" and the result is
  // 1250.
  QString padded = decimals;
  while (padded.size() < 2) padded.append(u'0');
  return whole.toLongLong() * 100 + padded.toLongLong();
}

// "1 234,5" is matched as "1234.5" and gives 123450; absent decimals are captured as empty text
// and count as 00.
std::optional<qint64> parseHundredths(const QString& text, const QRegularExpression& pattern) {
  const QRegularExpressionMatch m = pattern.match(normaliseNumber(text));
  if (!m.hasMatch()) return std::nullopt;
  return hundredths(m.captured(1), m.captured(2));
}

}  // namespace

std::optional<qint64> parseMoney(const QString& text) {
  // A trailing separator passes, so "12," gives 1200 while the decimals are still to come; at most
  // seven digits keep the product far from overflow.
  static const QRegularExpression kMoney(QStringLiteral("^([0-9]{1,7})(?:\\.([0-9]{0,2}))?$"));
  return parseHundredths(text, kMoney);
}

QString formatMoney(std::optional<qint64> cents) {
  if (!cents) return {};
  const qint64 euros = *cents / 100;
  const qint64 rest = *cents % 100;
  if (rest == 0) return QString::number(euros);
  return QStringLiteral("%1,%2").arg(euros).arg(rest < 0 ? -rest : rest, 2, 10, QChar(u'0'));
}

std::optional<qint64> parsePercent(const QString& text) {
  static const QRegularExpression kRate(QStringLiteral("^([0-9]{1,3})(?:\\.([0-9]{0,2}))?$"));
  const std::optional<qint64> value = parseHundredths(text, kRate);
  // Three digits let "100,01" through the pattern; its 10001 exceeds kMaxRate.
  if (value && *value > kMaxRate) return std::nullopt;
  return value;
}

QString formatPercent(std::optional<qint64> hundredths) {
  if (!hundredths) return {};
  const qint64 whole = *hundredths / 100;
  const qint64 rest = *hundredths % 100;
  if (rest == 0) return QString::number(whole);
  // 1250 gives "12,5", while 1205 takes the line below for "12,05".
  if (rest % 10 == 0) return QStringLiteral("%1,%2").arg(whole).arg(rest / 10);
  return QStringLiteral("%1,%2").arg(whole).arg(rest, 2, 10, QChar(u'0'));
}

// A bare number is minutes and is tried first, so "90" and "1h30" both give 90; "24h" gives 1440,
// the maximum, and "24h01" gives none.
std::optional<qint64> parseDuration(const QString& text) {
  static const QRegularExpression kMinutes(QStringLiteral("^([0-9]{1,4})(?:min|mn|m)?$"));
  static const QRegularExpression kHours(
      QStringLiteral("^([0-9]{1,2})[h:](?:([0-9]{1,2})(?:min|mn|m)?)?$"));
  QString compact;
  for (const QChar c : text.toLower()) {
    if (!c.isSpace()) compact.append(c);
  }
  qint64 minutes = 0;
  if (const QRegularExpressionMatch m = kMinutes.match(compact); m.hasMatch()) {
    minutes = m.captured(1).toLongLong();
  } else if (const QRegularExpressionMatch h = kHours.match(compact); h.hasMatch()) {
    const qint64 part = h.captured(2).isEmpty() ? 0 : h.captured(2).toLongLong();
    // Otherwise "1h75" would pass as 135 minutes.
    if (part > 59) return std::nullopt;
    minutes = h.captured(1).toLongLong() * 60 + part;
  } else {
    return std::nullopt;
  }
  if (minutes < kMinDurationMinutes || minutes > kMaxDurationMinutes) return std::nullopt;
  return minutes;
}

std::optional<QDate> parseDate(const QString& text) {
  if (text.size() != 10 || text[2] != u'/' || text[5] != u'/') return std::nullopt;
  // toInt() accepts a sign, so "+1/02/2024" would otherwise be read as a day.
  for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (!isAsciiDigit(text[i])) return std::nullopt;
  }
  const QDate date(text.mid(6, 4).toInt(), text.mid(3, 2).toInt(), text.mid(0, 2).toInt());
  if (!date.isValid() || date < QDate(1900, 1, 1) || date > QDate(2100, 12, 31)) {
    return std::nullopt;
  }
  return date;
}

QString formatDate(std::optional<QDate> date) {
  if (!date || !date->isValid()) return {};
  return QStringLiteral("%1/%2/%3")
      .arg(date->day(), 2, 10, QChar(u'0'))
      .arg(date->month(), 2, 10, QChar(u'0'))
      .arg(date->year(), 4, 10, QChar(u'0'));
}

QString filterKeystrokes(InputKind kind, const QString& text) {
  auto accepts = [kind](QChar c) {
    switch (kind) {
      case InputKind::text:
        return true;
      case InputKind::money:
      case InputKind::percent:
        return isAsciiDigit(c) || c == u'.' || c == u',' || c.isSpace();
      case InputKind::duration:
        return isAsciiDigit(c) || QStringLiteral("hHmMiInN:").contains(c) || c.isSpace();
      case InputKind::date:
        return isAsciiDigit(c);
    }
    return false;
  };
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (accepts(c)) out.append(c);
  }
  return out;
}

MaskedText applyDateMask(const QString& oldText, const QString& newText) {
  QString digits;
  for (const QChar c : newText) {
    if (isAsciiDigit(c)) digits.append(c);
  }
  QString out;
  qsizetype next = 0;
  qsizetype m = 0;
  for (; m < kDateMask.size() && next < digits.size(); ++m) {
    // Digits beyond the mask's eight places are dropped.
    out.append(kDateMask[m] == u'#' ? digits[next++] : kDateMask[m]);
  }
  // Typing "12" shows "12/" at once. A deletion must not do that: shortening "12/" to "12" would
  // put the slash back, and the user could not delete past it.
  const bool typing = newText.size() >= oldText.size();
  if (typing && !out.isEmpty() && out.size() < kDateMask.size() && next == digits.size()) {
    for (; m < kDateMask.size() && kDateMask[m] != u'#'; ++m) out.append(kDateMask[m]);
  }
  return {out, static_cast<int>(out.size())};
}

}  // namespace tavrel::design_system
