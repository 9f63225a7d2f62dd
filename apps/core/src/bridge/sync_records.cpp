#include "bridge/sync_records.h"

#include <limits>
#include <new>
#include <string>

#include "api/sync_operations.h"
#include "bridge/posting.h"
#include "bridge/reply_writer.h"
#include "bridge_codecs.h"

namespace tavrel::core::bridge {
namespace {

template <class Write>
bool post_item(std::int64_t sink_port, Write write) {
  try {
    ReplyWriter writer;
    writer.write_action(ReplyAction::success);
    write(writer);
    return post_stream_item(sink_port, writer.take());
  } catch (const std::bad_alloc&) {
    // Without memory for the item the stream cannot go on.
    return true;
  }
}

}  // namespace

SyncStatus sync_status_record(const EngineStatus& status) {
  SyncStatus record;
  record.phase = static_cast<SyncPhase>(status.phase);
  const std::size_t peers = status.connected_peers.size();
  record.connected_peers = peers > std::numeric_limits<std::uint32_t>::max()
                               ? std::numeric_limits<std::uint32_t>::max()
                               : static_cast<std::uint32_t>(peers);
  record.syncing = status.syncing;
  if (status.last_sync) record.last_synced_at = sync::unix_millis(*status.last_sync);
  return record;
}

SyncBeacon sync_beacon_record(const PeerBeacon& beacon) {
  SyncBeacon record;
  record.service_type = std::string(kBeaconServiceType);
  record.service_name = beacon.instance_name;
  record.port = beacon.port;
  for (const auto& [key, value] : beacon.attributes) {
    record.attributes.push_back(BeaconAttribute{key, value});
  }
  return record;
}

bool post_sync_status(std::int64_t sink_port, const EngineStatus& status) {
  return post_item(sink_port, [&](ReplyWriter& writer) {
    encode_sync_status(writer, sync_status_record(status));
  });
}

bool post_sync_beacon(std::int64_t sink_port, const std::optional<PeerBeacon>& beacon) {
  return post_item(sink_port, [&](ReplyWriter& writer) {
    std::optional<SyncBeacon> record;
    if (beacon) record = sync_beacon_record(*beacon);
    writer.write_optional(record,
                          [&](const SyncBeacon& item) { encode_sync_beacon(writer, item); });
  });
}

}  // namespace tavrel::core::bridge
