// The sealed blob: the one authenticated-encryption envelope of values kept
// encrypted at rest. Layout (frozen; n = plaintext length):
//
//   offset 0       1 byte   format version, always 1
//   offset 1       24 bytes nonce, fresh from the system random source
//   offset 25      n bytes  XChaCha20-Poly1305 ciphertext
//   offset 25 + n  16 bytes Poly1305 tag
//
// The associated data names the place where the value is stored and is not
// kept in the blob; a blob opens only under the same key and associated
// data. Any conforming XChaCha20-Poly1305 opens it given bytes 1..24 as the
// nonce and bytes 25.. as ciphertext with the tag appended.
//
// Thread rules: stateless; any thread, concurrently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "foundation/errors/crypto_error.h"

namespace tavrel::core {

inline constexpr std::uint8_t kSealedBlobVersion = 1;
inline constexpr std::size_t kSealedBlobNonceSize = 24;
inline constexpr std::size_t kSealedBlobTagSize = 16;
// Version byte, nonce and tag: the size of a blob of an empty plaintext.
inline constexpr std::size_t kSealedBlobOverhead = 1 + kSealedBlobNonceSize + kSealedBlobTagSize;
// The cipher's bound on one message: plaintexts must be shorter.
inline constexpr std::uint64_t kSealedBlobPlaintextLimit = (std::uint64_t{1} << 38) - 64;

using SealKey = std::span<const std::uint8_t, 32>;

// Seals `plaintext` under `key` with `associated_data`; a new buffer of
// plaintext.size() + 41 bytes owned by the caller. Errors: kEncryptionFailed
// for a plaintext at or over the cipher's bound; kRandomUnavailable when no
// nonce can be drawn (no blob is made).
Expected<Bytes, CryptoError> seal_blob(SealKey key, ByteView plaintext, ByteView associated_data);

// Opens `blob`; a new buffer holding the plaintext. Errors: kDecryptionFailed
// for every refusal (too short, version byte other than 1, too long, wrong
// key or associated data, any changed byte); nothing is decrypted then.
Expected<Bytes, CryptoError> open_sealed_blob(SealKey key, ByteView blob, ByteView associated_data);

// As open_sealed_blob, writing the plaintext into caller-owned memory (for
// key material kept in a zeroing holder). REQUIRES: out.size() ==
// blob.size() - 41, else kDecryptionFailed. On failure `out` is zeroed.
Expected<void, CryptoError> open_sealed_blob_into(SealKey key, ByteView blob,
                                                  ByteView associated_data,
                                                  std::span<std::uint8_t> out);

}  // namespace tavrel::core
