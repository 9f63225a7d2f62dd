/*
 * Replaces the text of the application's global clipboard, answering false when Qt gives no
 * clipboard object.
 */
#include "runner/services/share_service.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tavrel::runner::services {

bool ShareService::shareText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(text);
  return true;
}

}  // namespace tavrel::runner::services
