#include "client/app/session/app_session.h"

#include <QCoreApplication>
#include <QPointer>

namespace tavrel::client::session {

AppSession::AppSession(std::shared_ptr<security::VaultService> vault,
                       std::shared_ptr<sync::BackgroundService> syncMonitor,
                       std::shared_ptr<sync::BackgroundService> lanSync,
                       std::shared_ptr<lifecycle::OpenEditors> editors, timing::Clock& clock)
    : vault_(std::move(vault)),
      syncMonitor_(std::move(syncMonitor)),
      lanSync_(std::move(lanSync)),
      editors_(std::move(editors)),
      clock_(clock) {
  if (bridge::Result<bridge::AccessState> state = vault_->accessState()) {
    accessState_ = *state;
    if (unlocked()) startServices();
  }
}

bridge::Result<void> AppSession::refresh() {
  const bool wasUnlocked = unlocked();
  bridge::Result<bridge::AccessState> state = vault_->accessState();
  if (!state) return tavrel::make_unexpected(std::move(state).error());
  accessState_ = *state;
  if (unlocked() && !wasUnlocked) startServices();
  if (!unlocked() && wasUnlocked) stopServices();
  emit changed();
  return {};
}

QFuture<bridge::Result<void>> AppSession::lock(LockReason reason) {
  if (!unlocked()) return QtFuture::makeReadyFuture(bridge::Result<void>{});
  if (pendingLock_) return pendingLock_->future();
  if (!editors_ || editors_->count() == 0) return QtFuture::makeReadyFuture(lockNow(reason));
  auto promise = std::make_shared<QPromise<bridge::Result<void>>>();
  promise->start();
  pendingLock_ = promise;
  // Anchored on the application with a guard, as the controllers' calls
  // are: Qt 6.4 asserts when a continuation's context dies first.
  QPointer<AppSession> self(this);
  editors_->flushAll(clock_, kFlushBound)
      .then(QCoreApplication::instance(), [self, promise, reason](bool) {
        // Saved, failed or still under way past the bound: the lock goes
        // on. A save the core already runs still ends as it would; one
        // sent after the lock is refused as locked, and its editor keeps
        // the error.
        bridge::Result<void> locked{};
        if (self) {
          self->pendingLock_.reset();
          locked = self->lockNow(reason);
        }
        promise->addResult(std::move(locked));
        promise->finish();
      });
  return promise->future();
}

bridge::Result<void> AppSession::lockNow(LockReason reason) {
  // A refresh may have found the vault no longer unlocked while the
  // editors were saved (a device reset, an erase).
  if (!unlocked()) return {};
  lastLockReason_ = reason;
  if (bridge::Result<void> locked = vault_->lock(); !locked) return locked;
  return refresh();
}

void AppSession::startServices() {
  if (syncMonitor_) syncMonitor_->start();
  if (lanSync_) lanSync_->start();
}

void AppSession::stopServices() {
  if (syncMonitor_) syncMonitor_->stop();
  if (lanSync_) lanSync_->stop();
}

}  // namespace tavrel::client::session
