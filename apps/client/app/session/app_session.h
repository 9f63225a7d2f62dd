#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <memory>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/lifecycle/open_editors.h"
#include "client/foundation/lifecycle/vault_session.h"
#include "client/foundation/security/vault_service.h"
#include "client/foundation/sync/background_service.h"
#include "client/foundation/timing/clock.h"

// The vault's access state as last read from the core, and why it was last
// locked. The background sync services run exactly while the recorded state
// is unlocked: started when it becomes unlocked, stopped when it stops
// being so. Guards, the shell, the vault gate and the settings read it.
//
// A lock first saves the editors still open (the core refuses every save
// once its session is gone, and the pages that hold the editors go with
// the lock): the core's lock waits for their flushes, at most
// `kFlushBound`, so that a save that never ends cannot keep the vault
// open.
//
// Thread rules: the application's thread only.
namespace tavrel::client::session {

class AppSession : public VaultSession {
  Q_OBJECT

 public:
  // The longest a lock waits for the open editors' saves.
  static constexpr timing::Millis kFlushBound{3000};

  // Reads the access state at once; starts the services, without a
  // notification, when the vault is already unlocked. A failing read leaves
  // the state uninitialised, which every guard treats as not unlocked.
  // `editors` (none when null) are flushed before each lock, within the
  // bound counted on `clock`, which outlives the session.
  AppSession(std::shared_ptr<security::VaultService> vault,
             std::shared_ptr<sync::BackgroundService> syncMonitor,
             std::shared_ptr<sync::BackgroundService> lanSync,
             std::shared_ptr<lifecycle::OpenEditors> editors = nullptr,
             timing::Clock& clock = timing::systemClock());

  const bridge::AccessState& accessState() const override { return accessState_; }
  bool unlocked() const override { return accessState_.status() == bridge::AccessStatus::unlocked; }
  // Absent until the first lock that took effect; kept after an unlock.
  std::optional<LockReason> lastLockReason() const override { return lastLockReason_; }

  // Reads the state again, starts or stops the services when it crossed
  // unlocked, and notifies in every case. A failing read changes nothing.
  bridge::Result<void> refresh() override;
  // Flushes the open editors and waits for them (at most `kFlushBound`),
  // then locks the vault when it is still unlocked (else nothing, and the
  // reason is not recorded) and refreshes. The future finishes with the
  // core lock's or the refresh's failure, or with success; it is finished
  // on return when no editor is open. A lock asked while another waits
  // for the editors joins it, and its reason is dropped.
  QFuture<bridge::Result<void>> lock(LockReason reason = LockReason::manual) override;
  // A lock is waiting for the open editors.
  bool locking() const { return pendingLock_ != nullptr; }

 private:
  // The core's lock and the refresh, once the editors are saved.
  bridge::Result<void> lockNow(LockReason reason);
  void startServices();
  void stopServices();

  std::shared_ptr<security::VaultService> vault_;
  std::shared_ptr<sync::BackgroundService> syncMonitor_;
  std::shared_ptr<sync::BackgroundService> lanSync_;
  const std::shared_ptr<lifecycle::OpenEditors> editors_;
  timing::Clock& clock_;
  std::shared_ptr<QPromise<bridge::Result<void>>> pendingLock_;
  bridge::AccessState accessState_{bridge::AccessStatus::uninitialized, std::nullopt};
  std::optional<LockReason> lastLockReason_;
};

}  // namespace tavrel::client::session
