// The bridge records of the sync engine's status and beacon, and both
// encoded as items of their streams.
#pragma once

#include <cstdint>
#include <optional>

#include "bridge/reply_buffer.h"
#include "bridge_types.h"
#include "foundation/sync/beacon.h"
#include "foundation/sync/engine_status.h"

namespace tavrel::core::bridge {

// The status as the interface shows it: the peer count capped at
// 4,294,967,295, the last sync in whole milliseconds since 1970 (rounded
// down).
SyncStatus sync_status_record(const EngineStatus& status);
SyncBeacon sync_beacon_record(const PeerBeacon& beacon);

// One stream item: action 0, then the record. Any thread; throws
// std::bad_alloc.
ReplyBuffer encode_sync_status_item(const EngineStatus& status);
ReplyBuffer encode_sync_beacon_item(const std::optional<PeerBeacon>& beacon);

}  // namespace tavrel::core::bridge
