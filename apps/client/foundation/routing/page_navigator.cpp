/*
 * Supplies defaults, so a subclass overrides only what it can really offer.
 */
#include "client/foundation/routing/page_navigator.h"

namespace tavrel::client::routing {

QString PageNavigator::openLegalDocument(int) { return QString(); }

QObject* PageNavigator::autoLockObject() const { return nullptr; }

}  // namespace tavrel::client::routing
