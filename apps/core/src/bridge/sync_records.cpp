/*
 * Converts the engine's status and beacon into bridge records and encodes those records as stream
 * items. Both encoders go through encode_item, which writes the success action and then lets a
 * lambda write the record with the same writer. The record functions keep no state.
 */
#include "bridge/sync_records.h"

#include <limits>
#include <string>

#include "api/sync_operations.h"
#include "bridge/reply_writer.h"
#include "bridge_codecs.h"

namespace tavrel::core::bridge {
namespace {

template <class Write>
ReplyBuffer encode_item(Write write) {
  ReplyWriter writer;
  writer.write_action(ReplyAction::success);
  write(writer);
  return writer.take();
}

}  // namespace

SyncStatus sync_status_record(const EngineStatus& status) {
  SyncStatus record;
  // The phase crosses by number, so SyncPhase must number its cases as the engine does.
  record.phase = static_cast<SyncPhase>(status.phase);
  const std::size_t peers = status.connected_peers.size();
  record.connected_peers = peers > std::numeric_limits<std::uint32_t>::max()
                               ? std::numeric_limits<std::uint32_t>::max()
                               : static_cast<std::uint32_t>(peers);
  record.syncing = status.syncing;
  record.unsaved_changes = status.unsaved_changes;
  // Without a last sync the field keeps its initial value; no time is made up for it.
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

ReplyBuffer encode_sync_status_item(const EngineStatus& status) {
  return encode_item(
      [&](ReplyWriter& writer) { encode_sync_status(writer, sync_status_record(status)); });
}

ReplyBuffer encode_sync_beacon_item(const std::optional<PeerBeacon>& beacon) {
  return encode_item([&](ReplyWriter& writer) {
    std::optional<SyncBeacon> record;
    // An absent beacon still produces an item: the record stays empty and write_optional is given
    // that empty value.
    if (beacon) record = sync_beacon_record(*beacon);
    writer.write_optional(record,
                          [&](const SyncBeacon& item) { encode_sync_beacon(writer, item); });
  });
}

}  // namespace tavrel::core::bridge
