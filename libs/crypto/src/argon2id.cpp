#include "crypto/argon2id.h"

#include <argon2.h>

#include <algorithm>
#include <limits>

namespace crypto {

namespace {
// Threads do not change the result; this bounds what one derivation takes
// from a machine shared with other work.
constexpr std::uint32_t kMaxThreads = 4;
}  // namespace

tavrel::Expected<SecretBytes<kArgon2idKeySize>, CryptoFailure> argon2id_key(
    std::span<const std::uint8_t> secret, std::span<const std::uint8_t> salt,
    std::uint32_t memory_kib, std::uint32_t passes, std::uint32_t lanes) {
  const auto refuse = tavrel::make_unexpected(CryptoFailure::kInvalidKeyDerivationParameters);
  // Checked here, not left to libargon2, so that no bound depends on the
  // library's own validation and nothing is allocated for refused costs.
  if (passes == 0 || lanes == 0 || lanes > kArgon2idMaxLanes ||
      memory_kib < kArgon2idMinMemoryKibPerLane ||
      static_cast<std::uint64_t>(memory_kib) <
          static_cast<std::uint64_t>(kArgon2idMinMemoryKibPerLane) * lanes ||
      salt.size() < kArgon2idMinSaltSize ||
      secret.size() > std::numeric_limits<std::uint32_t>::max() ||
      salt.size() > std::numeric_limits<std::uint32_t>::max()) {
    return refuse;
  }
  SecretBytes<kArgon2idKeySize> key;
  argon2_context context{};
  context.out = key.data();
  context.outlen = kArgon2idKeySize;
  // libargon2 takes non-const pointers but only reads the password and salt
  // (the ARGON2_DEFAULT_FLAGS leave them unwiped).
  context.pwd = const_cast<std::uint8_t*>(secret.data());
  context.pwdlen = static_cast<std::uint32_t>(secret.size());
  context.salt = const_cast<std::uint8_t*>(salt.data());
  context.saltlen = static_cast<std::uint32_t>(salt.size());
  context.t_cost = passes;
  context.m_cost = memory_kib;
  context.lanes = lanes;
  context.threads = std::min(lanes, kMaxThreads);
  context.version = ARGON2_VERSION_13;
  context.flags = ARGON2_DEFAULT_FLAGS;
  if (argon2_ctx(&context, Argon2_id) != ARGON2_OK) {
    key.clear();
    return refuse;
  }
  return key;
}

}  // namespace crypto
