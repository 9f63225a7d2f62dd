// The core's Argon2id step: the 32-byte Argon2id hash (version 0x13, no
// secret key, no associated data) of a secret under a salt and three costs,
// with every refusal reported as the core's crypto error.
//
// Thread rules: any thread; each call allocates `memory_kib` KiB for its run.
#pragma once

#include <cstdint>
#include <span>

#include "crypto/secret.h"
#include "expected/expected.h"
#include "foundation/errors/crypto_error.h"

namespace tavrel::core::vault {

// Errors: CryptoError invalid key derivation parameters when passes is 0,
// memory_kib is below 8 or below 8 × lanes, lanes is 0 or above 16,777,215
// (all refused before any memory is taken), the salt is shorter than
// 8 bytes, or the hashing itself fails.
tavrel::Expected<::crypto::SecretBytes<32>, CryptoError> argon2id_key(
    std::span<const std::uint8_t> secret, std::span<const std::uint8_t> salt,
    std::uint32_t memory_kib, std::uint32_t passes, std::uint32_t lanes);

}  // namespace tavrel::core::vault
