/*
 * Hands an address to the desktop once it parses strictly and names a scheme; "example.org" has
 * none.
 */
#include "runner/services/url_opener_service.h"

#include <QDesktopServices>
#include <QUrl>

namespace tavrel::runner::services {

bool UrlOpenerService::openUrl(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty()) return false;
  return QDesktopServices::openUrl(url);
}

}  // namespace tavrel::runner::services
