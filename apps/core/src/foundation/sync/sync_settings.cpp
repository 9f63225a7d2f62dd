/*
 * Converts the sync settings and the per-peer sync times to and from the byte records kept in the
 * sealed store. Encoder and decoder must handle the fields in the same order, since a record
 * carries no field names. A storage error is passed on to the caller, while an absent or
 * undecodable record becomes the default settings or no time.
 */
#include "foundation/sync/sync_settings.h"

#include <limits>

#include "foundation/storage/record_codec.h"
#include "tavrel_shared/ids/hex_text.h"

namespace tavrel::core {
namespace {

constexpr std::uint8_t kNoRelay = 0;
constexpr std::uint8_t kRelay = 1;

std::string synced_key(const ids::DeviceId& peer) {
  return std::string(kSyncSyncedPrefix) + ids::device_id_to_hex(peer);
}

}  // namespace

Bytes encode_sync_settings(const SyncSettings& settings) {
  RecordWriter out;
  // The tag keeps an empty address distinct from none. With no address and sync enabled, the
  // record is the two bytes 0, 1.
  out.write_byte(settings.relay_address ? kRelay : kNoRelay);
  if (settings.relay_address) out.write_string(*settings.relay_address);
  out.write_bool(settings.enabled);
  return out.take();
}

SyncSettings decode_sync_settings(ByteView bytes) {
  RecordReader in(bytes);
  SyncSettings settings;
  auto tag = in.read_byte();
  if (!tag || (*tag != kNoRelay && *tag != kRelay)) return SyncSettings{};
  if (*tag == kRelay) {
    auto address = in.read_string();
    if (!address) return SyncSettings{};
    settings.relay_address = std::move(*address);
  }
  auto enabled = in.read_bool();
  // Returns fresh defaults, not `settings`, so an address already read from a damaged record is
  // not kept.
  if (!enabled) return SyncSettings{};
  settings.enabled = *enabled;
  return settings;
}

Expected<SyncSettings, StorageError> load_sync_settings(const SealedStore& store) {
  auto stored = get_sealed_setting(store, kSyncSettingsKey);
  if (!stored) return make_unexpected(std::move(stored).error());
  // The outer test above catches a failed read; this one catches a key with no stored value.
  if (!*stored) return SyncSettings{};
  return decode_sync_settings(**stored);
}

Expected<void, StorageError> save_sync_settings(const SealedStore& store,
                                                const SyncSettings& settings) {
  return put_sealed_setting(store, kSyncSettingsKey, encode_sync_settings(settings));
}

Expected<void, StorageError> save_last_synced_at(const SealedStore& store,
                                                 const ids::DeviceId& peer,
                                                 std::chrono::system_clock::time_point time) {
  // floor also rounds down before 1970: -1.5 ms becomes -2, where duration_cast would give -1.
  const auto millis =
      std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
  RecordWriter out;
  out.write_zigzag(millis);
  return put_sealed_setting(store, synced_key(peer), out.bytes());
}

Expected<std::optional<std::chrono::system_clock::time_point>, StorageError> last_synced_at(
    const SealedStore& store, const ids::DeviceId& peer) {
  using Result = std::optional<std::chrono::system_clock::time_point>;
  auto stored = get_sealed_setting(store, synced_key(peer));
  if (!stored) return make_unexpected(std::move(stored).error());
  if (!*stored) return Result();
  RecordReader in(**stored);
  auto millis = in.read_zigzag();
  if (!millis) return Result();
  using Clock = std::chrono::system_clock;
  // Bounds the value before the cast below, which could overflow on a clock finer than
  // milliseconds. With nanosecond ticks the limit is 9223372036854 ms, about 292 years either side
  // of 1970.
  constexpr auto kLimit =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration::max()).count();
  if (*millis > kLimit || *millis < -kLimit) return Result();
  return Result(Clock::time_point(
      std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(*millis))));
}

}  // namespace tavrel::core
