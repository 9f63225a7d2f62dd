/*
 * Turns two repository streams into Qt signals and holds the newest status between items. A status
 * is stored and announced at once, while a remote key waits for a later turn of the event loop.
 * Both callbacks capture this object, so destruction has to go through stop().
 */
#include "client/foundation/sync/sync_monitor.h"

#include <QTimer>

namespace tavrel::client::sync {

SyncMonitor::SyncMonitor(std::shared_ptr<SyncRepository> repository)
    : repository_(std::move(repository)) {}

SyncMonitor::~SyncMonitor() { stop(); }

void SyncMonitor::start() {
  stop();
  statusSubscription_ = repository_->watchStatus([this](const bridge::SyncStatus& status) {
    status_ = status;
    emit changed();
  });
  changeSubscription_ = repository_->watchRemoteChanges([this](const QString& key) {
    // Delivered after the current step, to those listening then.
    QTimer::singleShot(0, this, [this, key] { emit remoteChange(key); });
  });
}

void SyncMonitor::stop() {
  // The member is emptied before the cancel runs, so a nested stop() finds nothing left to cancel.
  if (statusSubscription_) std::exchange(statusSubscription_, {})();
  if (changeSubscription_) std::exchange(changeSubscription_, {})();
  if (status_) {
    status_.reset();
    emit changed();
  }
}

QMetaObject::Connection SyncMonitor::changesOf(const QString& prefix, QObject* context,
                                               std::function<void()> onChange) {
  return connect(this, &SyncMonitor::remoteChange, context,
                 [prefix, onChange = std::move(onChange)](const QString& key) {
                   if (key == QLatin1String("*") || key.startsWith(prefix)) onChange();
                 });
}

}  // namespace tavrel::client::sync
