#include "foundation/errors/vault_error.h"

#include <limits>
#include <utility>

namespace tavrel::core {

VaultError VaultError::wrong_credential(std::uint32_t attempts_left) {
  VaultError error(Kind::kWrongCredential);
  error.number_ = attempts_left;
  return error;
}

VaultError VaultError::locked_out(std::uint64_t seconds_to_wait) {
  VaultError error(Kind::kLockedOut);
  error.number_ = seconds_to_wait;
  return error;
}

VaultError VaultError::storage(StorageError storage_error) {
  VaultError error(Kind::kStorage);
  error.storage_ = std::move(storage_error);
  return error;
}

VaultError VaultError::crypto(CryptoError crypto_error) {
  VaultError error(Kind::kCrypto);
  error.crypto_ = crypto_error;
  return error;
}

std::string VaultError::message() const {
  switch (kind_) {
    case Kind::kAlreadyExists:
      return "a vault already exists on this device";
    case Kind::kMissing:
      return "no vault exists on this device";
    case Kind::kInvalidPinFormat:
      return "the PIN must contain exactly " + std::to_string(kPinLength) + " digits";
    case Kind::kDeviceSecretInvalid:
      return "the device secret is missing or invalid";
    case Kind::kWrongCredential:
      return "wrong credential, " + std::to_string(number_) + " attempts left before lockout";
    case Kind::kLockedOut:
      return "too many failed attempts, retry in " + std::to_string(number_) + " s";
    case Kind::kKeyRejected:
      return "the key opens no slot of the vault";
    case Kind::kInvalidRecoveryCode:
      return "invalid recovery code";
    case Kind::kRecoveryCodeMismatch:
      return "the recovery code belongs to another vault";
    case Kind::kRecoveryCodeRetired:
      return "the recovery code spells a key this vault has replaced";
    case Kind::kCorruptedRecord:
      return "the vault record is corrupted";
    case Kind::kStorage:
      return storage_.message();
    case Kind::kCrypto:
      return std::string(crypto_error_message(crypto_));
  }
  return "no vault exists on this device";
}

CoreError core_error_from_vault(VaultError&& error) {
  const VaultError consumed = std::move(error);
  switch (consumed.kind_) {
    case VaultError::Kind::kAlreadyExists:
      return core_error(CoreErrorCode::vaultAlreadyExists);
    case VaultError::Kind::kMissing:
      return core_error(CoreErrorCode::vaultMissing);
    case VaultError::Kind::kInvalidPinFormat:
      return core_error(CoreErrorCode::invalidPinFormat);
    case VaultError::Kind::kDeviceSecretInvalid:
      return core_error(CoreErrorCode::deviceSecretInvalid);
    case VaultError::Kind::kWrongCredential: {
      CoreError result = core_error(CoreErrorCode::wrongPin);
      result.attempts_left = static_cast<std::uint32_t>(consumed.number_);
      return result;
    }
    case VaultError::Kind::kLockedOut: {
      // The delay is narrowed by saturation, never by truncation.
      constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
      const std::uint64_t seconds = consumed.number_;
      CoreError result = core_error(CoreErrorCode::lockedOut);
      result.retry_after_secs = static_cast<std::uint32_t>(seconds > kMax ? kMax : seconds);
      return result;
    }
    case VaultError::Kind::kKeyRejected:
      return core_error(CoreErrorCode::biometricKeyRejected);
    case VaultError::Kind::kInvalidRecoveryCode:
      return core_error(CoreErrorCode::invalidRecoveryCode);
    case VaultError::Kind::kRecoveryCodeMismatch:
      return core_error(CoreErrorCode::recoveryCodeMismatch);
    case VaultError::Kind::kRecoveryCodeRetired:
      return core_error(CoreErrorCode::recoveryCodeRetired);
    case VaultError::Kind::kCorruptedRecord:
    case VaultError::Kind::kStorage:
      return core_error(CoreErrorCode::storage, consumed.message());
    case VaultError::Kind::kCrypto:
      return core_error(CoreErrorCode::internal, consumed.message());
  }
  return core_error(CoreErrorCode::internal, consumed.message());
}

}  // namespace tavrel::core
