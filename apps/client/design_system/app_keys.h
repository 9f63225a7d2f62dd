#pragma once

// Keyboard helpers and small texts shared by the controls: the digit of a
// key event, the shortcut captions, and the badge text and spoken name of a
// count.
//
// Pure; any thread (the QML singleton on the GUI thread).

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariant>

namespace tavrel::design_system {

// The digit 0 to 9 of a key: the digit-row and keypad keys by their key
// code, else the typed text read as a decimal integer of ASCII digits.
// -1 when neither gives one.
int digitOfKey(int key, const QString& text);
// "Ctrl+" and the key name.
QString commandShortcutText(const QString& key);
// The badge text of a count: the digits up to 99, "99+" from 100 on.
QString countLabelText(qint64 count);
// The spoken name of a navigation entry: the label, followed by " (", the
// raw count and ")" when a count is given (negative: none).
QString countedNameText(const QString& label, qint64 count);

class AppKeys : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit AppKeys(QObject* parent = nullptr) : QObject(parent) {}

  Q_INVOKABLE int digitOf(int key, const QString& text) const { return digitOfKey(key, text); }
  Q_INVOKABLE QString commandShortcut(const QString& key) const { return commandShortcutText(key); }
  Q_INVOKABLE QString commandEnterShortcut() const;
  Q_INVOKABLE QString countLabel(qint64 count) const { return countLabelText(count); }
  Q_INVOKABLE QString countedName(const QString& label, const QVariant& count) const;
};

}  // namespace tavrel::design_system
