#pragma once

#include <cstdint>

namespace tavrel::core {

// The kinds of failure a core operation reports to the user interface. Each
// value's number is its wire index and is frozen: the numbers 36, 38 and 41
// are not assigned and never sent.
enum class CoreErrorCode : std::uint8_t {
  notInitialized = 0,
  vaultMissing = 1,
  vaultAlreadyExists = 2,
  locked = 3,
  invalidPinFormat = 4,
  wrongPin = 5,
  lockedOut = 6,
  deviceSecretInvalid = 7,
  biometricKeyRejected = 8,
  invalidRecoveryCode = 9,
  recoveryCodeMismatch = 10,
  notFound = 11,
  invalidInput = 12,
  invalidDate = 13,
  invalidAmount = 14,
  invalidDuration = 15,
  templateNameRequired = 16,
  catalogLabelRequired = 17,
  catalogCodeRequired = 18,
  catalogValueTooLong = 19,
  catalogDuplicate = 20,
  catalogItemInUse = 21,
  catalogMergeInvalid = 22,
  erasedElsewhere = 23,
  invalidReferenceFile = 24,
  incompleteReferenceFile = 25,
  referenceFileTooLarge = 26,
  outdatedReferenceFile = 27,
  invalidActCoding = 28,
  unsupportedBillingProfile = 29,
  invalidRelayUrl = 30,
  insecureRelayUrl = 31,
  invalidBackupFile = 32,
  unsupportedBackupVersion = 33,
  wrongBackupPassword = 34,
  backupPasswordTooShort = 35,
  desktopOnly = 37,
  devicesAway = 39,
  eraseUnconfirmed = 40,
  storage = 42,
  internal = 43,
  // The recovery code spells a master key that a renewal of this device's
  // vault replaced (none of its data opens under it any more).
  recoveryCodeRetired = 44,
};

// The wire index of `code` (its number above).
constexpr std::uint32_t core_error_code_number(CoreErrorCode code) {
  return static_cast<std::uint32_t>(code);
}

}  // namespace tavrel::core
