// The values device sync keeps in the sealed settings table: the user's
// sync settings, the marker that this device was removed from its vault's
// devices, and per peer the last time every document was found in sync.
//
// Stored layout of "sync.settings" (record codec; frozen: stored data):
//
//   relay tag   1 byte: 0 no relay address, 1 an address follows
//   address     with tag 1 only: LEB128 byte length, then UTF-8
//   enabled     1 byte, 0 or 1
//
// "sync.removed" holds the empty byte string; only its presence counts.
// "sync.synced." + peer id (32 lower-case hex digits) holds signed 64-bit
// milliseconds since 1970-01-01 UTC, zig-zag LEB128.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "foundation/errors/storage_error.h"
#include "foundation/storage/sealed_store.h"
#include "tavrel_shared/ids/device_id.h"

namespace tavrel::core {

inline constexpr std::string_view kSyncSettingsKey = "sync.settings";
inline constexpr std::string_view kSyncRemovedKey = "sync.removed";
inline constexpr std::string_view kSyncSyncedPrefix = "sync.synced.";

// Plain value. The default: no relay address, not enabled.
struct SyncSettings {
  std::optional<std::string> relay_address;
  bool enabled = false;
  friend bool operator==(const SyncSettings&, const SyncSettings&) = default;
};

Bytes encode_sync_settings(const SyncSettings& settings);

// The settings in `bytes`; a damaged value (empty, a relay tag other than
// 0 and 1, a length cut short, longer than 10 bytes or past the end, an
// address that is not UTF-8, no enabled byte, an enabled byte other than 0
// and 1) reads as the default settings. Bytes after the enabled byte are
// ignored.
SyncSettings decode_sync_settings(ByteView bytes);

// The stored settings; the default when none are stored or the value is
// damaged. Errors: the read's storage error (no fallback).
// Thread rules (all store operations): any thread.
Expected<SyncSettings, StorageError> load_sync_settings(const SealedStore& store);
// Replaces the stored settings. Does not check the relay address.
Expected<void, StorageError> save_sync_settings(const SealedStore& store,
                                                const SyncSettings& settings);

// Records "sync.synced." + peer id with `time` in whole milliseconds
// (rounded down).
Expected<void, StorageError> save_last_synced_at(const SealedStore& store,
                                                 const ids::DeviceId& peer,
                                                 std::chrono::system_clock::time_point time);
// The recorded time; none when absent, undecodable or outside the clock's
// range. Errors: the read's storage error.
Expected<std::optional<std::chrono::system_clock::time_point>, StorageError> last_synced_at(
    const SealedStore& store, const ids::DeviceId& peer);

}  // namespace tavrel::core
