/*
 * Gives each lock reason its qualified text; manual leaves the switch and shares the last return
 * with any value outside the enum.
 */
#include "client/foundation/lifecycle/vault_session.h"

namespace tavrel::client::session {

QString toString(LockReason reason) {
  switch (reason) {
    case LockReason::away:
      return QStringLiteral("LockReason.away");
    case LockReason::idle:
      return QStringLiteral("LockReason.idle");
    case LockReason::manual:
      break;
  }
  return QStringLiteral("LockReason.manual");
}

}  // namespace tavrel::client::session
