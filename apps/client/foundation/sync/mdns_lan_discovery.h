#pragma once

#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>

#include "client/foundation/sync/lan_sync.h"
#include "client/foundation/sync/mdns_service.h"

// LanDiscovery over the mDNS plug-in. One advertisement per service
// instance (name, type and port), shared by every `around` of the same
// beacon through a hold count, so a re-subscription never withdraws the
// device from the network; one browse per `around`. A found service is
// resolved after 2 s without news of it (a burst of announcements costs
// one resolve), and this device's own advertisement is never reported:
// same name, or, when the beacon has attributes, exactly its attributes.
// Stopping waits at most 10 s for the plug-in's confirmation of a start,
// so a silent plug-in delays a stop but never prevents it.
//
// Thread rules: the application's thread only.
namespace tavrel::client::sync {

using Millis = std::chrono::milliseconds;
// Calls `fire` once after `delay` unless the returned cancel came first.
using StartTimer = std::function<Cancel(Millis delay, std::function<void()> fire)>;

// Timers on the Qt event loop; they die with `context`.
StartTimer qtTimers(QObject* context);

inline constexpr Millis kQuietPeriod{2000};
inline constexpr Millis kStopWait{10000};

class MdnsLanDiscovery : public LanDiscovery {
 public:
  // `drawId` gives each new action its id (0 to 99999; random by default).
  MdnsLanDiscovery(std::shared_ptr<MdnsService> mdns, StartTimer timers,
                   std::function<int()> drawId = {});
  ~MdnsLanDiscovery() override;

  Cancel around(const bridge::SyncBeacon& beacon,
                std::function<void(const SightedService&)> onSighted,
                std::function<void()> onError) override;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace tavrel::client::sync
