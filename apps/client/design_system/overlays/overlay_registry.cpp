#include "client/design_system/overlays/overlay_registry.h"

#include <QKeyEvent>

namespace tavrel::design_system {

void Overlays::setHost(QQuickItem* host) {
  if (host == host_) return;
  if (host_ != nullptr) disconnect(host_, &QQuickItem::windowChanged, this, nullptr);
  host_ = host;
  if (host_ != nullptr) {
    connect(host_, &QQuickItem::windowChanged, this, &Overlays::watchWindow);
  }
  watchWindow(host_ != nullptr ? host_->window() : nullptr);
  emit hostChanged();
}

void Overlays::watchWindow(QQuickWindow* window) {
  if (window == window_) return;
  if (window_ != nullptr) window_->removeEventFilter(this);
  window_ = window;
  if (window_ != nullptr) window_->installEventFilter(this);
}

bool Overlays::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || watched != window_) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
  for (QQuickItem* item = window_->activeFocusItem(); item != nullptr; item = item->parentItem()) {
    if (item->property("isAppPopup").toBool() && item->property("opened").toBool()) {
      QMetaObject::invokeMethod(item, "step", Q_ARG(QVariant, QVariant(forward)));
      return true;
    }
  }
  return false;
}

void Overlays::setSnackBarHost(QQuickItem* host) {
  if (host == snackBarHost_) return;
  snackBarHost_ = host;
  emit snackBarHostChanged();
}

bool Overlays::contains(QQuickItem* container, QQuickItem* item) const {
  for (QQuickItem* i = item; i != nullptr; i = i->parentItem()) {
    if (i == container) return true;
  }
  return false;
}

void Overlays::bringToFront(QQuickItem* popup) const {
  if (popup == nullptr || popup->parentItem() == nullptr) return;
  const QList<QQuickItem*> siblings = popup->parentItem()->childItems();
  // Siblings of one z draw in the order of the list, and a popup joins the
  // host when its binding to the host is set, not when it opens: the lists
  // inside a dialog join before the dialog that holds them.
  if (siblings.last() != popup) popup->stackAfter(siblings.last());
}

}  // namespace tavrel::design_system
