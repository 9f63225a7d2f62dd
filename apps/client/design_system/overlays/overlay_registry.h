#pragma once

// Where the popups of the interface draw: the overlay host inside the
// zoomed root. Every dialog, menu, tooltip, snack bar, select panel, date
// picker and sheet is parented to `host` while it shows, so that it is
// scaled with the page and takes clicks where it is drawn.
//
// While a popup holds the keyboard focus, Tab and Shift+Tab move only
// among its own items: the registry watches the host's window and hands
// those keys to the innermost open popup (its `step`) before the focused
// item would follow the window-wide focus chain.
//
// GUI thread only. The host is borrowed: the registry forgets it when it
// is destroyed.

#include <QtQml/qqmlregistration.h>

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace tavrel::design_system {

class Overlays : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(QQuickItem* host READ host WRITE setHost NOTIFY hostChanged FINAL)
  // The snack-bar host of the current screen, or null.
  Q_PROPERTY(QQuickItem* snackBarHost READ snackBarHost WRITE setSnackBarHost NOTIFY
                 snackBarHostChanged FINAL)

 public:
  explicit Overlays(QObject* parent = nullptr) : QObject(parent) {}

  QQuickItem* host() const { return host_; }
  void setHost(QQuickItem* host);
  QQuickItem* snackBarHost() const { return snackBarHost_; }
  void setSnackBarHost(QQuickItem* host);

  // Whether `item` lies inside `container` (or is it).
  Q_INVOKABLE bool contains(QQuickItem* container, QQuickItem* item) const;
  // Draws `popup` over its siblings of the same z (the popups already in
  // the host), as the one opened last; nothing for null or an item without
  // a parent.
  Q_INVOKABLE void bringToFront(QQuickItem* popup) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void hostChanged();
  void snackBarHostChanged();

 private:
  void watchWindow(QQuickWindow* window);

  QPointer<QQuickItem> host_;
  QPointer<QQuickWindow> window_;
  QPointer<QQuickItem> snackBarHost_;
};

}  // namespace tavrel::design_system
