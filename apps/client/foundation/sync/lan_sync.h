#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/routing/container.h"
#include "client/foundation/sync/background_service.h"
#include "client/foundation/sync/sync_repository.h"

// This device on the local network while the vault is unlocked: publishes
// the beacon the core hands over and browses for its peers through
// LanDiscovery, reporting every peer service it resolves to the core.
//
// Thread rules: the application's thread only.
namespace tavrel::client::sync {

// One resolved peer service as the network reported it.
struct SightedService {
  int port = 0;
  QList<std::pair<QString, QString>> attributes;
  QStringList hostAddresses;
};

class LanDiscovery {
 public:
  virtual ~LanDiscovery() = default;
  // Advertises `beacon` and browses for its service type until the returned
  // cancel is called; each resolved peer goes to `onSighted`, a failure of
  // the advertisement or the browse to `onError`.
  virtual Cancel around(const bridge::SyncBeacon& beacon,
                        std::function<void(const SightedService&)> onSighted,
                        std::function<void()> onError) = 0;
};

class LanSync : public QObject, public BackgroundService, public routing::Disposable {
  Q_OBJECT

 public:
  LanSync(std::shared_ptr<SyncRepository> repository, std::shared_ptr<LanDiscovery> discovery);
  ~LanSync() override;

  // Follows the core's beacon: each one is advertised in place of the last.
  void start() override;
  // Stops following and advertising.
  void stop() override;
  void dispose() override { stop(); }
  // On resume: advertises the current beacon again and asks the core to
  // sync now; nothing without a beacon.
  void refresh();

  // The discovery of the current beacon failed.
  bool unavailable() const { return unavailable_; }

 signals:
  void changed();

 private:
  void advertise(const std::optional<bridge::SyncBeacon>& beacon);
  void setUnavailable(bool unavailable);

  std::shared_ptr<SyncRepository> repository_;
  std::shared_ptr<LanDiscovery> discovery_;
  std::optional<bridge::SyncBeacon> beacon_;
  bool unavailable_ = false;
  Cancel beaconSubscription_;
  Cancel sightings_;
};

}  // namespace tavrel::client::sync
