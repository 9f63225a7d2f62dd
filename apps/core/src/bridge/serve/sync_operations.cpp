// The device-sync operations as the bridge serves them: each stream's sink
// encodes the values of its stream into the bridge's items.
#include <optional>
#include <string>
#include <utility>

#include "api/sync.h"
#include "bridge/stream_items.h"
#include "bridge/sync_records.h"
#include "bridge_serve.h"

namespace tavrel::core::bridge::serve {
namespace {

ReplyBuffer encode_remote_change(const std::string& name) {
  return encode_remote_change_item(name);
}

}  // namespace

Expected<void, CoreError> watch_remote_changes(EventSink sink) {
  return sync::watch_remote_changes(encoding_sink(std::move(sink), &encode_remote_change));
}

Expected<void, CoreError> watch_sync_status(EventSink sink) {
  return sync::watch_sync_status(encoding_sink(std::move(sink), &encode_sync_status_item));
}

Expected<void, CoreError> watch_sync_beacon(EventSink sink) {
  return sync::watch_sync_beacon(encoding_sink(std::move(sink), &encode_sync_beacon_item));
}

}  // namespace tavrel::core::bridge::serve
