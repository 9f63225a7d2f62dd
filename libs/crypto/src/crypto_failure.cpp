#include "crypto/crypto_failure.h"

namespace crypto {

std::string_view message(CryptoFailure failure) {
  switch (failure) {
    case CryptoFailure::kRandomUnavailable:
      return "the system random generator is unavailable";
    case CryptoFailure::kInvalidKeyMaterial:
      return "invalid key material";
    case CryptoFailure::kInvalidKeyDerivationParameters:
      return "invalid key derivation parameters";
    case CryptoFailure::kEncryptionFailed:
      return "encryption failed";
    case CryptoFailure::kDecryptionFailed:
      return "decryption failed";
  }
  return "unknown crypto failure";
}

}  // namespace crypto
