#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QWindow>

#include "client/app/app_navigator.h"
#include "client/foundation/timing/clock.h"

// Holds the window's close back until the editors still open are saved:
// the close ends the process, and an edit typed less than the autosave's
// delay before it would otherwise never reach the core. A close that
// finds editors open is refused, their flushes are awaited (at most
// `kFlushBound`), and the window is then closed again, which goes through.
// With no editor open, or before the application runs, the close goes
// through at once. A close asked again while waiting is refused too.
//
// Thread rules: the application's thread only.
namespace tavrel::client::app {

class CloseGuard : public QObject {
  Q_OBJECT
  QML_ELEMENT

  // The window whose close is held back; borrowed.
  Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged FINAL)
  // The running application, whose container lists the open editors;
  // null before the start has ended.
  Q_PROPERTY(tavrel::client::app::AppNavigator* navigator READ navigator WRITE setNavigator NOTIFY
                 navigatorChanged FINAL)
  // A close waits for the editors' saves.
  Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged FINAL)

 public:
  // The longest a close waits for the open editors' saves.
  static constexpr timing::Millis kFlushBound{3000};

  explicit CloseGuard(QObject* parent = nullptr) : QObject(parent) {}

  QWindow* window() const { return window_; }
  void setWindow(QWindow* window);
  AppNavigator* navigator() const { return navigator_; }
  void setNavigator(AppNavigator* navigator);
  bool waiting() const { return waiting_; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void windowChanged();
  void navigatorChanged();
  void waitingChanged();

 private:
  // Whether the close event may go on now; else it starts (or joins) the
  // wait for the editors.
  bool mayClose();

  QPointer<QWindow> window_;
  QPointer<AppNavigator> navigator_;
  bool waiting_ = false;
  // Set once the editors are saved: the next close goes through.
  bool released_ = false;
};

}  // namespace tavrel::client::app
