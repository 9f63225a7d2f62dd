#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"

// The vault's session as the modules see it: the access state last read
// from the core, why the vault was last locked, a fresh read and a lock.
// The shell's session implements it; the modules find it in the container.
//
// Thread rules: the application's thread only.
namespace tavrel::client::session {

enum class LockReason { away, idle, manual };

// "LockReason.away".
QString toString(LockReason reason);

class VaultSession : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual const bridge::AccessState& accessState() const = 0;
  virtual bool unlocked() const = 0;
  // Absent until the first lock that took effect; kept after an unlock.
  virtual std::optional<LockReason> lastLockReason() const = 0;
  // Reads the state again and notifies; a failing read changes nothing.
  virtual bridge::Result<void> refresh() = 0;
  // Saves the open editors, then locks the vault when it is still unlocked.
  virtual QFuture<bridge::Result<void>> lock(LockReason reason = LockReason::manual) = 0;

 signals:
  void changed();
};

}  // namespace tavrel::client::session
