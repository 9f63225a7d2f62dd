// The registry of the user's devices in the document `system`. Two kinds
// of root keys, frozen by the stored data:
//   <device id, 32 lower-case hex digits> -> map { "key": 64 hex digits,
//       "name": cleaned display name, "platform", "registered_at",
//       "last_seen_at" (timestamps, the last refreshed once per UTC day) }
//   "removed." <device id> -> timestamp of the first removal; never deleted.
// Every write follows the document's edit sequence: an effective change is
// one chunk and one local-edit announcement; a write that changes nothing
// writes and announces nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expected/expected.h"
#include "foundation/documents/document_handle.h"
#include "foundation/errors/document_error.h"
#include "foundation/time/clock.h"
#include "foundation/time/utc_time.h"
#include "tavrel_shared/ids/device_id.h"
#include "tavrel_shared/ids/device_key.h"

namespace tavrel::core {

// What the session holds for the registry: the handle of `system` and the
// core's clock (shared; never null).
struct DeviceRegistry {
  DocumentHandle system;
  std::shared_ptr<const Clock> clock;
};

// One device as listed.
struct DeviceRecord {
  ids::DeviceId id;
  // None when "key" is absent, not a string or not 64 hex digits.
  std::optional<ids::DeviceKey> key;
  std::string name;
  std::string platform;
  std::optional<UtcTime> registered_at;
  std::optional<UtcTime> last_seen_at;

  friend bool operator==(const DeviceRecord&, const DeviceRecord&) = default;
};

// The longest device name kept, in characters.
inline constexpr std::size_t kMaxDeviceNameChars = 60;
// The prefix of the removed markers.
inline constexpr std::string_view kRemovedDevicePrefix = "removed.";

// The words of `name` joined by single spaces, without control characters
// (below U+0020, U+007F to U+009F), cut to its first 60 characters. May be
// empty. Cannot fail.
std::string clean_device_name(std::string_view name);

// Writes this device's record at a session opening: the cleaned name and
// "registered_at" only when no name is stored; "key" and "platform" always
// (as typed writes, so unchanged values create nothing); "last_seen_at" when
// the stored one is missing or on another UTC date than now.
// Thread rules (all operations): any thread; they take the `system`
// document's mutex only.
Expected<void, DocumentError> register_device(const DeviceRegistry& registry,
                                              const ids::DeviceId& id, const ids::DeviceKey& key,
                                              std::string_view name, std::string_view platform);

// The records of devices without a removed marker, sorted by registered_at
// (records without one first), ties in root-key order.
Expected<std::vector<DeviceRecord>, DocumentError> list_device_records(
    const DeviceRegistry& registry);

// The ids of every "removed." key whose rest is a device id, in key order.
// Never fails.
std::vector<ids::DeviceId> removed_device_ids(const DeviceRegistry& registry);

// Deletes the device's record (when it is a map) and writes its removed
// marker unless one is there.
Expected<void, DocumentError> remove_device_record(const DeviceRegistry& registry,
                                                   const ids::DeviceId& id);

// Writes the cleaned name (even when empty) into the device's record; a
// missing record is no failure and nothing is written.
Expected<void, DocumentError> rename_device_record(const DeviceRegistry& registry,
                                                   const ids::DeviceId& id, std::string_view name);

}  // namespace tavrel::core
