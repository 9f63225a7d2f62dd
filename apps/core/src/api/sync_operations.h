// The sync operations of the user interface that read and change the sync
// settings and the linked devices, and the requests to the sync engine.
//
// Every operation first checks that the core state exists (notInitialized)
// and takes its own handle on the unlocked session (locked), except where
// noted. Failures leave as one CoreError. Thread rules: any thread; they
// run on the bridge's workers and may run at the same time.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "foundation/sync/engine_command.h"
#include "foundation/sync/sync_engine.h"
#include "foundation/sync/sync_settings.h"

namespace tavrel::core {

class Session;

// Stores the settings {r, enabled}: r trimmed, blank meaning none, any other
// address checked (invalidRelayUrl, insecureRelayUrl: nothing stored) and
// kept as none when it is the default relay address. Then tells the engine
// (dropped when its queue is closed). Gives the settings as stored.
// Errors: the relay address's; storage with detail (the engine not told).
Expected<SyncSettings, CoreError> apply_sync_settings(const Session& session,
                                                      const std::optional<std::string>& r,
                                                      bool enabled);

// Asks the engine to sync now; dropped when its queue is closed. Never fails.
void request_sync_now(const Session& session);

}  // namespace tavrel::core

namespace tavrel::core::sync {

// One device of the vault as the device list shows it; times in whole
// milliseconds since 1970-01-01 UTC.
struct LinkedDeviceView {
  std::string id;
  std::string name;
  std::string platform;
  bool is_current = false;
  bool connected = false;
  std::optional<std::int64_t> last_seen_at;
  std::optional<std::int64_t> last_synced_at;
};

// The engine's current status.
Expected<EngineStatus, CoreError> current_sync_status();

// Every device record, in the registry's order, this device included.
// Errors: a document failure (storage, with its text).
Expected<std::vector<LinkedDeviceView>, CoreError> linked_devices();

// Removes the device whose id is `id_text`. The id is parsed first: not 32
// hexadecimal digits, or this device's own id: invalidInput.
Expected<void, CoreError> remove_linked_device(std::string_view id_text);

// Renames this device (the registry cleans the name).
Expected<void, CoreError> rename_current_device(std::string_view name);

// Hands the sighting to the engine; nothing is checked here. Dropped when
// the engine's queue is closed.
Expected<void, CoreError> sync_device_sighted(BeaconSighting sighting);

Expected<void, CoreError> sync_now();

// The stored settings, with the default relay address in place of none.
// Errors: storage with detail.
Expected<SyncSettings, CoreError> sync_settings();

// apply_sync_settings, then the stored settings with the default relay
// address in place of none.
Expected<SyncSettings, CoreError> update_sync_settings(const std::optional<std::string>& relay,
                                                       bool enabled);

// Time in whole milliseconds since 1970-01-01 UTC, rounded down.
std::int64_t unix_millis(std::chrono::system_clock::time_point time);

}  // namespace tavrel::core::sync
