#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/security/vault_service.h"
#include "client/foundation/sync/background_service.h"

// The vault's access state as last read from the core, and why it was last
// locked. The background sync services run exactly while the recorded state
// is unlocked: started when it becomes unlocked, stopped when it stops
// being so. Guards, the shell, the vault gate and the settings read it.
//
// Thread rules: the application's thread only.
namespace tavrel::client::session {

enum class LockReason { away, idle, manual };

// "LockReason.away".
QString toString(LockReason reason);

class AppSession : public QObject {
  Q_OBJECT

 public:
  // Reads the access state at once; starts the services, without a
  // notification, when the vault is already unlocked. A failing read leaves
  // the state uninitialised, which every guard treats as not unlocked.
  AppSession(std::shared_ptr<security::VaultService> vault,
             std::shared_ptr<sync::BackgroundService> syncMonitor,
             std::shared_ptr<sync::BackgroundService> lanSync);

  const bridge::AccessState& accessState() const { return accessState_; }
  bool unlocked() const { return accessState_.status() == bridge::AccessStatus::unlocked; }
  // Absent until the first lock that took effect; kept after an unlock.
  std::optional<LockReason> lastLockReason() const { return lastLockReason_; }

  // Reads the state again, starts or stops the services when it crossed
  // unlocked, and notifies in every case. A failing read changes nothing.
  bridge::Result<void> refresh();
  // Locks the vault when it is unlocked (else nothing, and the reason is not
  // recorded), then refreshes.
  bridge::Result<void> lock(LockReason reason = LockReason::manual);

 signals:
  void changed();

 private:
  void startServices();
  void stopServices();

  std::shared_ptr<security::VaultService> vault_;
  std::shared_ptr<sync::BackgroundService> syncMonitor_;
  std::shared_ptr<sync::BackgroundService> lanSync_;
  bridge::AccessState accessState_{bridge::AccessStatus::uninitialized, std::nullopt};
  std::optional<LockReason> lastLockReason_;
};

}  // namespace tavrel::client::session
