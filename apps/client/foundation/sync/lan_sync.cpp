/*
 * Keeps one discovery running for the core's current beacon: each beacon passes through advertise,
 * which ends the previous discovery before opening the next, and sightings go back to the core.
 */
#include "client/foundation/sync/lan_sync.h"

namespace tavrel::client::sync {

LanSync::LanSync(std::shared_ptr<SyncRepository> repository,
                 std::shared_ptr<LanDiscovery> discovery)
    : repository_(std::move(repository)), discovery_(std::move(discovery)) {}

LanSync::~LanSync() { stop(); }

void LanSync::start() {
  // A second start must not leave two subscriptions, so an earlier one is ended here.
  stop();
  beaconSubscription_ = repository_->watchBeacon(
      [this](const std::optional<bridge::SyncBeacon>& beacon) { advertise(beacon); });
}

void LanSync::stop() {
  if (beaconSubscription_) std::exchange(beaconSubscription_, {})();
  advertise(std::nullopt);
}

void LanSync::refresh() {
  if (!beacon_) return;
  advertise(beacon_);
  repository_->syncNow();
}

void LanSync::advertise(const std::optional<bridge::SyncBeacon>& beacon) {
  // The exchange empties the member before the cancel runs, so the same cancel cannot be called
  // twice.
  if (sightings_) std::exchange(sightings_, {})();
  beacon_ = beacon;
  setUnavailable(false);
  if (!beacon_ || discovery_ == nullptr) return;
  sightings_ = discovery_->around(
      *beacon_,
      [this](const SightedService& service) {
        repository_->deviceSighted(service.hostAddresses, service.attributes,
                                   static_cast<quint16>(service.port));
      },
      [this] { setUnavailable(true); });
}

void LanSync::setUnavailable(bool unavailable) {
  if (unavailable == unavailable_) return;
  unavailable_ = unavailable;
  emit changed();
}

}  // namespace tavrel::client::sync
