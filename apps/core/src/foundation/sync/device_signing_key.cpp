#include "foundation/sync/device_signing_key.h"

namespace tavrel::core {

DeviceSigningKey device_signing_key(std::span<const std::uint8_t, 32> seed) {
  return crypto::Ed25519SigningKey::from_seed(seed);
}

}  // namespace tavrel::core
