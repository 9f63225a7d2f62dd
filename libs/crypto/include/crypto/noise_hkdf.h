// The HKDF of the Noise framework over HMAC-BLAKE2s: from a chaining key and
// input key material, two or three 32-byte outputs (RFC 5869 with an empty
// info and the chaining key as salt).
//
// Thread rules: pure functions over their arguments; any thread.
#pragma once

#include <cstdint>
#include <span>

#include "crypto/noise_constants.h"
#include "crypto/secret.h"

namespace crypto::noise {

struct HkdfPair {
  SecretBytes<kHashSize> first;
  SecretBytes<kHashSize> second;
};

struct HkdfTriple {
  SecretBytes<kHashSize> first;
  SecretBytes<kHashSize> second;
  SecretBytes<kHashSize> third;
};

// HKDF(chaining_key, input_key_material, 2). `input_key_material` may be
// empty (as in Split) or any length. Cannot fail.
HkdfPair hkdf2(std::span<const std::uint8_t, kHashSize> chaining_key,
               std::span<const std::uint8_t> input_key_material);

// HKDF(chaining_key, input_key_material, 3). Cannot fail.
HkdfTriple hkdf3(std::span<const std::uint8_t, kHashSize> chaining_key,
                 std::span<const std::uint8_t> input_key_material);

}  // namespace crypto::noise
