// Argon2id (RFC 9106, version 0x13) key derivation over libargon2, with
// memory, passes and lanes all chosen by the caller.
//
// Thread rules: may be called from any thread; each call uses up to
// min(lanes, 4) threads of its own and `memory_kib` KiB of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/crypto_failure.h"
#include "crypto/secret.h"
#include "expected/expected.h"

namespace crypto {

inline constexpr std::size_t kArgon2idKeySize = 32;
// Argon2's own bounds on the costs and the salt.
inline constexpr std::uint32_t kArgon2idMinMemoryKibPerLane = 8;
inline constexpr std::uint32_t kArgon2idMaxLanes = 0xFFFFFF;
inline constexpr std::size_t kArgon2idMinSaltSize = 8;

// The 32-byte Argon2id hash of `secret` with `salt` (no secret key, no
// associated data). Errors: kInvalidKeyDerivationParameters when passes is
// 0, memory_kib below 8 or below 8 × lanes, lanes 0 or above 16,777,215,
// the salt shorter than 8 bytes, or when the hashing itself fails (e.g. the
// memory cannot be allocated). The parameters are checked before anything
// is allocated.
tavrel::Expected<SecretBytes<kArgon2idKeySize>, CryptoFailure> argon2id_key(
    std::span<const std::uint8_t> secret, std::span<const std::uint8_t> salt,
    std::uint32_t memory_kib, std::uint32_t passes, std::uint32_t lanes);

}  // namespace crypto
