// The device-sync operations as the bridge serves them.
#include <utility>

#include "api/sync.h"
#include "bridge_serve.h"

namespace tavrel::core::bridge::serve {

Expected<void, CoreError> watch_remote_changes(EventSink sink) {
  return sync::watch_remote_changes(std::move(sink));
}

Expected<void, CoreError> watch_sync_status(EventSink sink) {
  return sync::watch_sync_status(std::move(sink));
}

Expected<void, CoreError> watch_sync_beacon(EventSink sink) {
  return sync::watch_sync_beacon(std::move(sink));
}

}  // namespace tavrel::core::bridge::serve
