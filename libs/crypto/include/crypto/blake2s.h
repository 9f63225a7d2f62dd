// BLAKE2s-256 (RFC 7693, through libb2) and HMAC over it (RFC 2104, block
// 64 bytes, output 32 bytes), the hash and MAC of the Noise handshake.
//
// Thread rules: pure functions over their arguments; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace crypto {

inline constexpr std::size_t kBlake2sHashSize = 32;
inline constexpr std::size_t kBlake2sBlockSize = 64;

using Blake2sDigest = std::array<std::uint8_t, kBlake2sHashSize>;

// The unkeyed 32-byte BLAKE2s hash of `data` (any length, empty allowed).
// Cannot fail.
Blake2sDigest blake2s(std::span<const std::uint8_t> data);

// The BLAKE2s hash of the concatenation of `parts`, in order, without
// building the concatenation. Cannot fail.
Blake2sDigest blake2s_concatenation(std::initializer_list<std::span<const std::uint8_t>> parts);

// HMAC-BLAKE2s of `data` under `key` (any length; a key longer than the
// 64-byte block is hashed first, as HMAC prescribes), written to `out`.
// The output is written through a span so that callers deriving keys keep it
// in key-material storage; every intermediate holding key bytes is wiped.
// `out` may overlap `key` or `data`. Cannot fail.
void hmac_blake2s(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data,
                  std::span<std::uint8_t, kBlake2sHashSize> out);

}  // namespace crypto
