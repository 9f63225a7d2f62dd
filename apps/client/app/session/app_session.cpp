#include "client/app/session/app_session.h"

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

AppSession::AppSession(std::shared_ptr<security::VaultService> vault,
                       std::shared_ptr<sync::BackgroundService> syncMonitor,
                       std::shared_ptr<sync::BackgroundService> lanSync)
    : vault_(std::move(vault)), syncMonitor_(std::move(syncMonitor)), lanSync_(std::move(lanSync)) {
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

bridge::Result<void> AppSession::lock(LockReason reason) {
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
