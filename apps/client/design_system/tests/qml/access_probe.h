#pragma once

// What assistive tools are told about the items of a Quick Test scene:
// the accessible name and role of one item, and an audit of a subtree
// that lists every focusable or pressable item announced without a role or
// a name, or whose inner texts are announced beside it.
//
// GUI thread only. Items are borrowed for the duration of each call.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QQuickItem>
#include <QStringList>

namespace tavrel::design_system::testing {

class AccessProbe : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit AccessProbe(QObject* parent = nullptr) : QObject(parent) {}

  // The accessible name of `item`, empty when it has none or is null.
  Q_INVOKABLE QString name(QQuickItem* item) const;
  // The accessible role (QAccessible::Role) of `item`, 0 when null.
  Q_INVOKABLE int role(QQuickItem* item) const;
  // One line per fault under `root` (itself included), among the visible
  // and enabled items that take Tab or are pressable areas.
  Q_INVOKABLE QStringList audit(QQuickItem* root) const;
  // The number of visible, enabled items under `root` that take Tab or are
  // pressable areas: what the audit looked at.
  Q_INVOKABLE int interactiveCount(QQuickItem* root) const;
};

}  // namespace tavrel::design_system::testing
