#include "client/app/close_guard.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "client/foundation/lifecycle/open_editors.h"

namespace tavrel::client::app {

void CloseGuard::setWindow(QWindow* window) {
  if (window == window_) return;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) window_->installEventFilter(this);
  emit windowChanged();
}

void CloseGuard::setNavigator(AppNavigator* navigator) {
  if (navigator == navigator_) return;
  navigator_ = navigator;
  emit navigatorChanged();
}

bool CloseGuard::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::Close || mayClose()) return false;
  // Refused, so that the window (and with the last window, the process)
  // stays until the saves have ended.
  event->ignore();
  return true;
}

bool CloseGuard::mayClose() {
  if (released_) return true;
  if (waiting_) return false;
  if (!navigator_) return true;
  const auto editors = navigator_->container().get<lifecycle::OpenEditors>();
  const auto clock = navigator_->container().get<timing::Clock>();
  if (!editors || !clock || editors->count() == 0) return true;
  waiting_ = true;
  emit waitingChanged();
  QPointer<CloseGuard> self(this);
  editors->flushAll(*clock, kFlushBound).then(QCoreApplication::instance(), [self](bool) {
    if (!self) return;
    self->waiting_ = false;
    self->released_ = true;
    emit self->waitingChanged();
    // Closed from the event loop, never from inside the close event that
    // started the wait (the flushes may all be done on return).
    QMetaObject::invokeMethod(
        self.data(),
        [self] {
          if (self && self->window_) self->window_->close();
        },
        Qt::QueuedConnection);
  });
  return false;
}

}  // namespace tavrel::client::app
