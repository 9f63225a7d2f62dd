#include "foundation/errors/crypto_error.h"

namespace tavrel::core {

std::string_view crypto_error_message(CryptoError error) {
  switch (error) {
    case CryptoError::kRandomUnavailable:
      return "the system random generator is unavailable";
    case CryptoError::kInvalidKeyMaterial:
      return "invalid key material";
    case CryptoError::kInvalidKeyDerivationParameters:
      return "invalid key derivation parameters";
    case CryptoError::kEncryptionFailed:
      return "encryption failed";
    case CryptoError::kDecryptionFailed:
      return "decryption failed";
    case CryptoError::kInvalidRecoveryCode:
      return "invalid recovery code";
  }
  return "invalid key material";
}

}  // namespace tavrel::core
