// Sizes of Noise_*_25519_ChaChaPoly_BLAKE2s that the handshake, the cipher
// states and their callers must agree on. Frozen: they are wire sizes.
#pragma once

#include <cstddef>

namespace crypto::noise {

// The largest Noise message, handshake or transport (a 2-byte length).
inline constexpr std::size_t kMaxMessageSize = 65535;
// The ChaCha20-Poly1305 authentication tag that ends every encrypted part.
inline constexpr std::size_t kTagSize = 16;
// The largest plaintext of one transport message: kMaxMessageSize - kTagSize.
inline constexpr std::size_t kMaxTransportPlaintextSize = kMaxMessageSize - kTagSize;
// Cipher keys, hash outputs (HASHLEN), X25519 keys (DHLEN) and the
// pre-shared key are all 32 bytes in this protocol family.
inline constexpr std::size_t kKeySize = 32;
inline constexpr std::size_t kHashSize = 32;
inline constexpr std::size_t kDhSize = 32;
inline constexpr std::size_t kPresharedKeySize = 32;

}  // namespace crypto::noise
