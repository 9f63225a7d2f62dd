#include "client/design_system/app_keys.h"

namespace tavrel::design_system {

int digitOfKey(int key, const QString& text) {
  // Qt gives the keypad digits the same key codes as the digit row (with the
  // keypad modifier), so one range covers all twenty keys.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key - Qt::Key_0;
  if (text.isEmpty()) return -1;
  int value = 0;
  for (const QChar c : text) {
    // Only ASCII digits: other scripts' digits are not read as numbers.
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c.unicode() - u'0');
    if (value > 9) return -1;
  }
  return value;
}

QString commandShortcutText(const QString& key) { return QStringLiteral("Ctrl+") + key; }

QString AppKeys::commandEnterShortcut() const {
  return commandShortcutText(QStringLiteral("Entrée"));
}

QString countLabelText(qint64 count) {
  return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QString countedNameText(const QString& label, qint64 count) {
  if (count < 0) return label;
  return label + u" ("_qs + QString::number(count) + u')';
}

QString AppKeys::countedName(const QString& label, const QVariant& count) const {
  bool numeric = false;
  const qint64 n = count.toLongLong(&numeric);
  return countedNameText(label, numeric && count.isValid() && !count.isNull() ? n : -1);
}

}  // namespace tavrel::design_system
