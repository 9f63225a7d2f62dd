#pragma once

#include <QtQml/qqmlregistration.h>

#include <QPointer>
#include <QQuickItem>
#include <vector>

// The editor panel's focus scope: while the keyboard focus is inside it,
// Tab and Shift+Tab move through its focusable items ordered by their
// EditorTabStop (the nearest stop set on the item or an ancestor inside
// the scope), items of one stop in reading order, items without a stop
// (the header's buttons and menu) after every field. Hidden and disabled
// items are skipped; the walk wraps inside the scope.
//
// Qt Quick's own Tab order follows the item tree, which puts the header
// first; this scope takes the Tab keys before the focused item sees them.
// Escape inside the scope emits `escapePressed` (text inputs take Escape
// for themselves, so the scope takes it first too), unless a control
// around the focus has an open list (a `listOpen` property that is true),
// which closes first.
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_editor {

class EditorFocusScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit EditorFocusScope(QQuickItem* parent = nullptr);
  ~EditorFocusScope() override;

  // The items Tab visits, in order; for tests.
  Q_INVOKABLE QVariantList tabOrder() const;
  // Moves the focus one step; returns whether it moved.
  Q_INVOKABLE bool moveFocus(bool forward);

 signals:
  void escapePressed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  std::vector<QQuickItem*> ordered() const;
  bool holds(const QQuickItem* item) const;
  bool listOpenAround(const QQuickItem* item) const;

  QPointer<QQuickWindow> window_;
};

}  // namespace tavrel::client::procedure_editor
