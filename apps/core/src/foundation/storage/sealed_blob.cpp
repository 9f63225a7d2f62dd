#include "foundation/storage/sealed_blob.h"

#include <algorithm>

#include "crypto/aead.h"
#include "crypto/random.h"
#include "crypto/wipe.h"

namespace tavrel::core {
namespace {

constexpr std::size_t kHeaderSize = 1 + kSealedBlobNonceSize;

// The library keeps the core's order of crypto failures.
CryptoError from_failure(::crypto::CryptoFailure failure) {
  switch (failure) {
    case ::crypto::CryptoFailure::kRandomUnavailable:
      return CryptoError::kRandomUnavailable;
    case ::crypto::CryptoFailure::kInvalidKeyMaterial:
      return CryptoError::kInvalidKeyMaterial;
    case ::crypto::CryptoFailure::kInvalidKeyDerivationParameters:
      return CryptoError::kInvalidKeyDerivationParameters;
    case ::crypto::CryptoFailure::kEncryptionFailed:
      return CryptoError::kEncryptionFailed;
    case ::crypto::CryptoFailure::kDecryptionFailed:
      return CryptoError::kDecryptionFailed;
  }
  return CryptoError::kDecryptionFailed;
}

// The checks made before any cryptography, in their fixed order.
bool well_formed(ByteView blob) {
  if (blob.size() < kHeaderSize || blob[0] != kSealedBlobVersion) return false;
  if (blob.size() < kSealedBlobOverhead) return false;
  return blob.size() - kSealedBlobOverhead < kSealedBlobPlaintextLimit;
}

std::span<const std::uint8_t, kSealedBlobNonceSize> nonce_of(ByteView blob) {
  return blob.subspan<1, kSealedBlobNonceSize>();
}

}  // namespace

Expected<Bytes, CryptoError> seal_blob(SealKey key, ByteView plaintext, ByteView associated_data) {
  if (plaintext.size() >= kSealedBlobPlaintextLimit) {
    return make_unexpected(CryptoError::kEncryptionFailed);
  }
  auto nonce = ::crypto::random_array<kSealedBlobNonceSize>();
  if (!nonce) return make_unexpected(from_failure(nonce.error()));
  Bytes blob(kSealedBlobOverhead + plaintext.size());
  blob[0] = kSealedBlobVersion;
  std::copy(nonce->begin(), nonce->end(), blob.begin() + 1);
  auto sealed = ::crypto::xchacha20poly1305_seal_into(
      key, *nonce, plaintext, associated_data, std::span<std::uint8_t>(blob).subspan(kHeaderSize));
  if (!sealed) return make_unexpected(from_failure(sealed.error()));
  return blob;
}

Expected<Bytes, CryptoError> open_sealed_blob(SealKey key, ByteView blob,
                                              ByteView associated_data) {
  if (!well_formed(blob)) return make_unexpected(CryptoError::kDecryptionFailed);
  Bytes plaintext(blob.size() - kSealedBlobOverhead);
  auto opened = ::crypto::xchacha20poly1305_open_into(
      key, nonce_of(blob), blob.subspan(kHeaderSize), associated_data, plaintext);
  if (!opened) return make_unexpected(CryptoError::kDecryptionFailed);
  return plaintext;
}

Expected<void, CryptoError> open_sealed_blob_into(SealKey key, ByteView blob,
                                                  ByteView associated_data,
                                                  std::span<std::uint8_t> out) {
  if (!well_formed(blob) || out.size() != blob.size() - kSealedBlobOverhead) {
    ::crypto::wipe(out);
    return make_unexpected(CryptoError::kDecryptionFailed);
  }
  auto opened = ::crypto::xchacha20poly1305_open_into(
      key, nonce_of(blob), blob.subspan(kHeaderSize), associated_data, out);
  if (!opened) {
    ::crypto::wipe(out);
    return make_unexpected(CryptoError::kDecryptionFailed);
  }
  return {};
}

}  // namespace tavrel::core
