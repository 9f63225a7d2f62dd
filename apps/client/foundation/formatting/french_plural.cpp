#include "client/foundation/formatting/french_plural.h"

#include <QLocale>

namespace tavrel::client::l10n {

QString plural(qint64 n, const QString& zero, const QString& one, const QString& other) {
  if (n == 0 && !zero.isNull()) return zero;
  if (n == 0 || n == 1) return one;
  return other;
}

QString selectBiometric(const QString& kind, const QString& faceId, const QString& touchId,
                        const QString& fingerprint, const QString& other) {
  if (kind == QLatin1StringView("faceId")) return faceId;
  if (kind == QLatin1StringView("touchId")) return touchId;
  if (kind == QLatin1StringView("fingerprint")) return fingerprint;
  return other;
}

QString plainInteger(qint64 n) { return QString::number(n); }

QString groupedInteger(qint64 n) {
  // Through unsigned arithmetic, so that the smallest value has a magnitude.
  const quint64 magnitude = n < 0 ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
  const QString digits = QString::number(magnitude);
  QString out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (n < 0) out.append(u'-');
  for (qsizetype i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.append(QChar(u'\u202F'));
    out.append(digits[i]);
  }
  return out;
}

bool isSupportedLocale(const QString& tag) {
  // QLocale maps deprecated language codes ("iw", "in") to current ones and
  // falls back to C for anything it cannot read.
  return QLocale(tag).language() == QLocale::French;
}

}  // namespace tavrel::client::l10n
