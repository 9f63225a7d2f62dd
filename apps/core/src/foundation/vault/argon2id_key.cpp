#include "foundation/vault/argon2id_key.h"

#include "crypto/argon2id.h"

namespace tavrel::core::vault {

tavrel::Expected<::crypto::SecretBytes<32>, CryptoError> argon2id_key(
    std::span<const std::uint8_t> secret, std::span<const std::uint8_t> salt,
    std::uint32_t memory_kib, std::uint32_t passes, std::uint32_t lanes) {
  // The bounds are checked here as well as in the wrapper, so that a damaged
  // slot can never reach the allocation whatever the wrapper does.
  const bool refused = passes == 0 || lanes == 0 || lanes > ::crypto::kArgon2idMaxLanes ||
                       memory_kib < ::crypto::kArgon2idMinMemoryKibPerLane ||
                       memory_kib / ::crypto::kArgon2idMinMemoryKibPerLane < lanes;
  if (refused) return tavrel::make_unexpected(CryptoError::kInvalidKeyDerivationParameters);
  auto hash = ::crypto::argon2id_key(secret, salt, memory_kib, passes, lanes);
  if (!hash) return tavrel::make_unexpected(CryptoError::kInvalidKeyDerivationParameters);
  return std::move(*hash);
}

}  // namespace tavrel::core::vault
