#pragma once

// Where the popups of the interface draw: the overlay host inside the
// zoomed root. Every dialog, menu, tooltip, snack bar, select panel, date
// picker and sheet is parented to `host` while it shows, so that it is
// scaled with the page and takes clicks where it is drawn.
//
// GUI thread only. The host is borrowed: the registry forgets it when it
// is destroyed.

#include <QtQml/qqmlregistration.h>

#include <QPointer>
#include <QQuickItem>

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

 signals:
  void hostChanged();
  void snackBarHostChanged();

 private:
  QPointer<QQuickItem> host_;
  QPointer<QQuickItem> snackBarHost_;
};

}  // namespace tavrel::design_system
