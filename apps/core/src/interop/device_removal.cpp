/*
 * Both checks return early, so the push runs only when a peer is connected and the record was
 * removed.
 */
#include "interop/device_removal.h"

#include "interop/session.h"

namespace tavrel::core {

void announce_device_removal(const Session& session) {
  if (sync_status_snapshot(*session.sync).phase != SyncPhase::connected) return;
  if (!remove_device_record(session.devices, session.device_id)) return;
  push_to_peers_within(*session.sync, kRemovalPushLimit);
}

}  // namespace tavrel::core
