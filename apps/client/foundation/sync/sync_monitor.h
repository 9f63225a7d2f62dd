#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/routing/container.h"
#include "client/foundation/sync/background_service.h"
#include "client/foundation/sync/sync_repository.h"

// Follows the core's sync status and remote changes while the vault is
// unlocked: keeps the latest status for the shell's label and the settings,
// and hands on the keys of the documents a peer changed, after the current
// step of the event loop, to whoever listens then (a key nobody listens to
// is dropped).
//
// Thread rules: the application's thread only.
namespace tavrel::client::sync {

class SyncMonitor : public QObject, public BackgroundService, public routing::Disposable {
  Q_OBJECT

 public:
  explicit SyncMonitor(std::shared_ptr<SyncRepository> repository);
  ~SyncMonitor() override;

  // (Re)subscribes to both streams; errors are ignored, nothing resubscribes.
  void start() override;
  // Cancels both; a held status is forgotten, with one notification.
  void stop() override;
  void dispose() override { stop(); }

  // The latest status; absent until the first item and after stop.
  const std::optional<bridge::SyncStatus>& status() const { return status_; }

  // Calls `onChange` for each remote change whose key is "*" or begins with
  // `prefix`, until `context` is destroyed or the connection is broken.
  QMetaObject::Connection changesOf(const QString& prefix, QObject* context,
                                    std::function<void()> onChange);

 signals:
  void changed();
  void remoteChange(const QString& key);

 private:
  std::shared_ptr<SyncRepository> repository_;
  std::optional<bridge::SyncStatus> status_;
  Cancel statusSubscription_;
  Cancel changeSubscription_;
};

}  // namespace tavrel::client::sync
