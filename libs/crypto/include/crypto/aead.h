// Authenticated encryption with associated data over libsodium:
// XChaCha20-Poly1305 (IETF, 24-byte nonce) for data at rest, and
// ChaCha20-Poly1305 (IETF, RFC 8439, 12-byte nonce) for the Noise cipher.
//
// A sealed message is the ciphertext followed by the 16-byte Poly1305 tag,
// so it is always kAeadTagSize bytes longer than the plaintext. The nonce
// must never repeat under one key; the caller draws or counts it.
//
// Thread rules: every function may be called from any thread; buffers
// passed in must not be written by another thread during the call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "crypto/crypto_failure.h"
#include "expected/expected.h"

namespace crypto {

inline constexpr std::size_t kAeadKeySize = 32;
inline constexpr std::size_t kAeadTagSize = 16;
inline constexpr std::size_t kXChaCha20Poly1305NonceSize = 24;
inline constexpr std::size_t kChaCha20Poly1305NonceSize = 12;

using AeadKeyView = std::span<const std::uint8_t, kAeadKeySize>;
using XChaChaNonce = std::array<std::uint8_t, kXChaCha20Poly1305NonceSize>;
using ChaChaNonce = std::array<std::uint8_t, kChaCha20Poly1305NonceSize>;

// --- XChaCha20-Poly1305 (IETF) ---

// Encrypts `plaintext` under `key` and `nonce`, authenticating `ad` too.
// Returns ciphertext || tag. Errors: kEncryptionFailed when the plaintext is
// longer than the cipher allows.
tavrel::Expected<std::vector<std::uint8_t>, CryptoFailure> xchacha20poly1305_seal(
    AeadKeyView key, std::span<const std::uint8_t, kXChaCha20Poly1305NonceSize> nonce,
    std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> ad);

// Checks and decrypts `sealed` (ciphertext || tag). Errors: kDecryptionFailed
// when `sealed` is shorter than a tag or when the key, nonce, ciphertext,
// tag or `ad` differ from those of the seal.
tavrel::Expected<std::vector<std::uint8_t>, CryptoFailure> xchacha20poly1305_open(
    AeadKeyView key, std::span<const std::uint8_t, kXChaCha20Poly1305NonceSize> nonce,
    std::span<const std::uint8_t> sealed, std::span<const std::uint8_t> ad);

// As above, writing into caller-owned memory (e.g. a SecretBytes) so that a
// secret plaintext never sits in a plain vector. REQUIRES for _into:
// out.size() == plaintext.size() + kAeadTagSize (seal) or
// out.size() + kAeadTagSize == sealed.size() (open), else kEncryptionFailed /
// kDecryptionFailed. `out` must not overlap the inputs. On an open failure
// `out` is zeroed.
tavrel::Expected<void, CryptoFailure> xchacha20poly1305_seal_into(
    AeadKeyView key, std::span<const std::uint8_t, kXChaCha20Poly1305NonceSize> nonce,
    std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> ad,
    std::span<std::uint8_t> out);
tavrel::Expected<void, CryptoFailure> xchacha20poly1305_open_into(
    AeadKeyView key, std::span<const std::uint8_t, kXChaCha20Poly1305NonceSize> nonce,
    std::span<const std::uint8_t> sealed, std::span<const std::uint8_t> ad,
    std::span<std::uint8_t> out);

// --- ChaCha20-Poly1305 (IETF) ---

// The 12-byte nonce of the Noise ChaChaPoly cipher for counter `n`: four zero
// bytes, then `n` as 64-bit little-endian.
ChaChaNonce noise_chacha_nonce(std::uint64_t n);

// Same contracts as the XChaCha20-Poly1305 functions, with a 12-byte nonce.
tavrel::Expected<std::vector<std::uint8_t>, CryptoFailure> chacha20poly1305_seal(
    AeadKeyView key, std::span<const std::uint8_t, kChaCha20Poly1305NonceSize> nonce,
    std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> ad);
tavrel::Expected<std::vector<std::uint8_t>, CryptoFailure> chacha20poly1305_open(
    AeadKeyView key, std::span<const std::uint8_t, kChaCha20Poly1305NonceSize> nonce,
    std::span<const std::uint8_t> sealed, std::span<const std::uint8_t> ad);
tavrel::Expected<void, CryptoFailure> chacha20poly1305_seal_into(
    AeadKeyView key, std::span<const std::uint8_t, kChaCha20Poly1305NonceSize> nonce,
    std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> ad,
    std::span<std::uint8_t> out);
tavrel::Expected<void, CryptoFailure> chacha20poly1305_open_into(
    AeadKeyView key, std::span<const std::uint8_t, kChaCha20Poly1305NonceSize> nonce,
    std::span<const std::uint8_t> sealed, std::span<const std::uint8_t> ad,
    std::span<std::uint8_t> out);
// Seals in place: `buffer` holds the plaintext followed by kAeadTagSize bytes
// of room and is left holding ciphertext || tag, the bytes the seal above
// gives. Errors: kEncryptionFailed when `buffer` is shorter than a tag.
tavrel::Expected<void, CryptoFailure> chacha20poly1305_seal_in_place(
    AeadKeyView key, std::span<const std::uint8_t, kChaCha20Poly1305NonceSize> nonce,
    std::span<std::uint8_t> buffer, std::span<const std::uint8_t> ad);

}  // namespace crypto
