/*
 * Walks the visible part of an item tree and asks Qt's accessibility layer what it would tell
 * about the items found there. The audit and the count share one walk and one test for what is
 * interactive, so they look at the same items. Faults are returned as text lines, which lets a QML
 * test compare the list with an empty one and show the difference.
 */
#include "access_probe.h"

#include <QAccessible>
#include <QMetaObject>
#include <functional>

namespace tavrel::design_system::testing {
namespace {

// Both getters give the effective state, so an item under a hidden or disabled parent does not
// count as shown.
bool shown(const QQuickItem* item) { return item->isVisible() && item->isEnabled(); }

// A pressable area of the design system, whatever QML names its class.
bool pressable(const QQuickItem* item) {
  // QML appends a generated suffix to the class name of a type written in QML, so only the
  // beginning can be compared.
  return QString::fromLatin1(item->metaObject()->className()).startsWith("PressableArea");
}

bool interactive(const QQuickItem* item) {
  return shown(item) && (item->activeFocusOnTab() || pressable(item));
}

void visit(QQuickItem* item, const std::function<void(QQuickItem*)>& each) {
  // An invisible item ends the walk for its whole subtree. A disabled one does not: it is left to
  // the callback to filter.
  if (item == nullptr || !item->isVisible()) return;
  each(item);
  for (QQuickItem* child : item->childItems()) visit(child, each);
}

QString describe(QQuickItem* item, QAccessibleInterface* iface) {
  const QString name = iface != nullptr ? iface->text(QAccessible::Name) : QString();
  QString where = item->objectName();
  if (where.isEmpty()) where = QString::fromLatin1(item->metaObject()->className());
  // The two-argument arg() fills both places in one pass, so a "%2" inside an object name is not
  // replaced in turn.
  return QStringLiteral("%1 \"%2\"").arg(where, name);
}

// Whether QML set `Accessible.ignored` on `item` (the attached object is
// a child of the item).
bool ignored(const QQuickItem* item) {
  // The attached object is a QObject child, not a child item, and its class is private to Qt
  // Quick, hence the comparison by name. Without such a child nothing was set and the item counts
  // as announced.
  for (const QObject* child : item->children()) {
    if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0) {
      return child->property("ignored").toBool();
    }
  }
  return false;
}

bool isText(const QQuickItem* item) {
  return item->inherits("QQuickText") || item->inherits("QQuickTextEdit") ||
         item->inherits("QQuickTextInput");
}

// The texts of the control around `area` that an assistive tool would
// read out beside it: every shown text item of the control that is not
// ignored, other than the area itself and other fields.
QStringList innerTexts(QQuickItem* area) {
  QStringList out;
  QQuickItem* control = area->parentItem();
  if (control == nullptr) return out;
  // The walk starts at the area's parent, so labels that are siblings of the area are found too.
  visit(control, [&](QQuickItem* item) {
    if (item == area || !isText(item) || ignored(item) || item->activeFocusOnTab()) return;
    const QString text = item->property("text").toString();
    if (!text.isEmpty()) out.append(text);
  });
  return out;
}

}  // namespace

QString AccessProbe::name(QQuickItem* item) const {
  if (item == nullptr) return {};
  // Qt's accessibility cache owns the interface, so it is not deleted here.
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
  return iface != nullptr ? iface->text(QAccessible::Name) : QString();
}

int AccessProbe::role(QQuickItem* item) const {
  if (item == nullptr) return 0;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
  return iface != nullptr ? int(iface->role()) : 0;
}

QStringList AccessProbe::audit(QQuickItem* root) const {
  QStringList faults;
  visit(root, [&](QQuickItem* item) {
    if (!interactive(item)) return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
    // Without an interface there is no role or name to examine, so this fault ends the checks of
    // the item. The later checks do not exclude each other, and one item can yield several lines.
    if (iface == nullptr) {
      faults.append(describe(item, nullptr) + QStringLiteral(": not announced"));
      return;
    }
    const QAccessible::Role role = iface->role();
    if (role == QAccessible::NoRole || role == QAccessible::Client ||
        role == QAccessible::StaticText) {
      faults.append(describe(item, iface) + QStringLiteral(": no role (%1)").arg(int(role)));
    }
    if (iface->text(QAccessible::Name).trimmed().isEmpty()) {
      faults.append(describe(item, iface) + QStringLiteral(": no name"));
    }
    for (const QString& text : innerTexts(item)) {
      faults.append(describe(item, iface) +
                    QStringLiteral(": inner text \"%1\" announced").arg(text));
    }
  });
  return faults;
}

// Lets a test tell a clean audit from one that found nothing to look at: both return an empty
// list, but only the latter has a count of 0.
int AccessProbe::interactiveCount(QQuickItem* root) const {
  int count = 0;
  visit(root, [&](QQuickItem* item) {
    if (interactive(item)) ++count;
  });
  return count;
}

}  // namespace tavrel::design_system::testing
