// The bridge records of the sync engine's status and beacon, and the posting
// of both as items of their streams.
#pragma once

#include <cstdint>
#include <optional>

#include "bridge_types.h"
#include "foundation/sync/beacon.h"
#include "foundation/sync/engine_status.h"

namespace tavrel::core::bridge {

// The status as the interface shows it: the peer count capped at
// 4,294,967,295, the last sync in whole milliseconds since 1970 (rounded
// down).
SyncStatus sync_status_record(const EngineStatus& status);
SyncBeacon sync_beacon_record(const PeerBeacon& beacon);

// Post one stream item; true when the post failed (the stream is closed).
// Any thread; never throws.
bool post_sync_status(std::int64_t sink_port, const EngineStatus& status);
bool post_sync_beacon(std::int64_t sink_port, const std::optional<PeerBeacon>& beacon);

}  // namespace tavrel::core::bridge
