#include "overlay_registry.h"

namespace tavrel::design_system {

void Overlays::setHost(QQuickItem* host) {
  if (host == host_) return;
  host_ = host;
  emit hostChanged();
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

}  // namespace tavrel::design_system
