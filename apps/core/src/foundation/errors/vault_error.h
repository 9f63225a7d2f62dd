#pragma once

#include <cstdint>
#include <string>

#include "foundation/errors/core_error.h"
#include "foundation/errors/crypto_error.h"
#include "foundation/errors/storage_error.h"

namespace tavrel::core {

// A failure of a vault operation.
// Plain value type; no shared state.
class VaultError {
 public:
  enum class Kind : std::uint8_t {
    kAlreadyExists,
    kMissing,
    kInvalidPinFormat,
    kDeviceSecretInvalid,
    // Carries the attempts left (u32).
    kWrongCredential,
    // Carries the seconds to wait (u64).
    kLockedOut,
    kKeyRejected,
    kInvalidRecoveryCode,
    kRecoveryCodeMismatch,
    // The code spells a master key that a renewal of this vault replaced.
    kRecoveryCodeRetired,
    kCorruptedRecord,
    // Carries a StorageError.
    kStorage,
    // Carries a CryptoError.
    kCrypto,
  };

  // The number of digits of a PIN, quoted by the invalid-format message.
  static constexpr int kPinLength = 6;

  VaultError() = default;
  explicit VaultError(Kind kind) : kind_(kind) {}

  static VaultError wrong_credential(std::uint32_t attempts_left);
  static VaultError locked_out(std::uint64_t seconds_to_wait);
  static VaultError storage(StorageError error);
  static VaultError crypto(CryptoError error);

  Kind kind() const { return kind_; }

  // The fixed English message of the kind, with its carried number or the
  // carried failure's message.
  std::string message() const;

  friend bool operator==(const VaultError&, const VaultError&) = default;

 private:
  friend CoreError core_error_from_vault(VaultError&& error);

  Kind kind_ = Kind::kMissing;
  // The attempts left or the seconds to wait.
  std::uint64_t number_ = 0;
  StorageError storage_;
  CryptoError crypto_ = CryptoError::kInvalidKeyMaterial;
};

// Consumes `error` and returns its CoreError: the matching code, the attempts
// left with wrongPin, the delay (saturated to u32) with lockedOut, and the
// message as detail for the corrupted-record, storage and crypto kinds.
CoreError core_error_from_vault(VaultError&& error);

}  // namespace tavrel::core
