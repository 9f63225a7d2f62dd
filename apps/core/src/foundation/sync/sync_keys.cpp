#include "foundation/sync/sync_keys.h"

namespace tavrel::core {

SyncKeys derive_sync_keys(std::span<const std::uint8_t, 32> master_key) {
  (void)master_key;
  return SyncKeys{};
}

RelayChannelId relay_channel_id_of(std::span<const std::uint8_t, 32> public_key) {
  (void)public_key;
  return {};
}

}  // namespace tavrel::core
