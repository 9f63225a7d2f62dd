// What the engine steps reach outside EngineState: the clocks, the `system`
// document and the sealed settings, the per-peer document sync, the beacon
// check and the start of link tasks. The engine task gives the real ones;
// a test gives its own, with a clock it moves by hand.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/documents/unsaved_changes.h"
#include "foundation/records/device_registry.h"
#include "foundation/sync/engine/engine_state.h"
#include "foundation/sync/engine_command.h"
#include "foundation/sync/link/link_event.h"
#include "foundation/sync/transport/transport_event.h"
#include "tavrel_shared/ids/device_id.h"

namespace tavrel::core {

class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // The engine's last-sync time; it outlives the running state.
  std::optional<std::chrono::system_clock::time_point> last_sync;

  virtual Instant now() const = 0;
  virtual std::chrono::system_clock::time_point utc_now() const = 0;
  virtual const ids::DeviceId& own_id() const = 0;

  // The `system` document: the removed ids, and the device records (none
  // when the registry cannot be read).
  virtual std::vector<ids::DeviceId> removed_ids() = 0;
  virtual std::vector<DeviceRecord> device_records() = 0;
  // Stores "sync.removed"; a failure is ignored.
  virtual void store_removed_marker() = 0;
  // Writes "sync.synced." for `peer`; false when the write failed.
  virtual bool write_synced_time(const ids::DeviceId& peer,
                                 std::chrono::system_clock::time_point time) = 0;

  // The per-peer document sync. Document names in snapshot order.
  virtual std::vector<std::string> open_documents() = 0;
  virtual std::vector<LinkSend> first_messages(const ids::DeviceId& peer) = 0;
  virtual std::vector<LinkSend> messages_for(const ids::DeviceId& peer,
                                             const std::vector<std::string>& names) = 0;
  virtual std::optional<LinkSend> receive(const ids::DeviceId& peer,
                                          LinkDocumentMessage message) = 0;
  // Whether every open document is in sync with `peer`.
  virtual bool in_sync(const ids::DeviceId& peer) = 0;
  virtual void drop_peer_states(const ids::DeviceId& peer) = 0;
  virtual bool syncing() = 0;

  // Whether some open document holds changes its store refused.
  virtual bool unsaved_changes() = 0;
  // Writes them where the store accepts them now: the documents written and
  // whether some are still unsaved.
  virtual UnsavedWrite write_unsaved_changes() = 0;

  // The addresses of a verified sighting; empty when it does not verify.
  virtual std::vector<SocketAddress> verify_sighting(const BeaconSighting& sighting) = 0;
  // Starts the peer link task for `connection` as link `link_id`.
  virtual void start_link(TransportConnected connection, std::uint64_t link_id) = 0;
};

}  // namespace tavrel::core
