/*
 * Asks the borrowed service to open an address, calling its method by name so that no service type
 * is needed here.
 */
#include "client/foundation/links/link_opener.h"

namespace tavrel::client::links {

bool BrowserLinkOpener::open(const QString& address) {
  if (!service_) return false;
  bool opened = false;
  // A direct connection runs the method before invokeMethod returns, so opened already holds its
  // answer; if no such method exists, called is false.
  const bool called =
      QMetaObject::invokeMethod(service_, "openUrl", Qt::DirectConnection,
                                Q_RETURN_ARG(bool, opened), Q_ARG(QString, address));
  return called && opened;
}

}  // namespace tavrel::client::links
