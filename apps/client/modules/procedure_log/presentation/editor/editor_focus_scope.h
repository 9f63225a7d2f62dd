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
// When the focus comes to an item inside `scroller` (the Flickable that
// holds the fields), the scroller moves as little as it takes to show the
// field that holds it: the labelled field around it (a LabeledField, label
// included) when that fits in the view, else the focused control alone
// (its top, when it is taller than the view), with a margin around either.
// Typing then happens where the user sees it, whether the focus came by
// Tab, by Shift+Tab or from a control that handed it on.
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_editor {

class EditorFocusScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QQuickItem* scroller READ scroller WRITE setScroller NOTIFY scrollerChanged FINAL)

 public:
  explicit EditorFocusScope(QQuickItem* parent = nullptr);
  ~EditorFocusScope() override;

  // The items Tab visits, in order; for tests.
  Q_INVOKABLE QVariantList tabOrder() const;
  // Moves the focus one step; returns whether it moved.
  Q_INVOKABLE bool moveFocus(bool forward);

  // A Flickable inside the scope, or null; not owned.
  QQuickItem* scroller() const { return scroller_; }
  void setScroller(QQuickItem* scroller);

 signals:
  void escapePressed();
  void scrollerChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  std::vector<QQuickItem*> ordered() const;
  bool holds(const QQuickItem* item) const;
  bool listOpenAround(const QQuickItem* item) const;
  // Scrolls `scroller_` so that the field around `focused` shows.
  void reveal(QQuickItem* focused);

  QPointer<QQuickWindow> window_;
  QPointer<QQuickItem> scroller_;
  QMetaObject::Connection focusWatch_;
};

}  // namespace tavrel::client::procedure_editor
