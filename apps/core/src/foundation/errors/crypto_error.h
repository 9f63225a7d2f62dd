#pragma once

#include <cstdint>
#include <string_view>

namespace tavrel::core {

// A failure of a cryptographic step of the core. The order is fixed (the
// value is held as one byte).
enum class CryptoError : std::uint8_t {
  kRandomUnavailable = 0,
  kInvalidKeyMaterial = 1,
  kInvalidKeyDerivationParameters = 2,
  kEncryptionFailed = 3,
  kDecryptionFailed = 4,
  kInvalidRecoveryCode = 5,
};

// The fixed English message of `error`; the view refers to static storage.
std::string_view crypto_error_message(CryptoError error);

}  // namespace tavrel::core
