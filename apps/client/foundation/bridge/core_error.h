#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The error record of a failing core operation and its codes. The codes'
// wire indexes are frozen: 36, 38 and 41 were never given a value and are
// refused when read. The generated client checks these indexes against the
// interface description at compile time.
//
// Thread rules: plain values.
namespace tavrel::client::bridge {

enum class CoreErrorCode : int32_t {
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
  recoveryCodeRetired = 44,
};

// One past the largest wire index.
inline constexpr int32_t kCoreErrorCodeCount = 45;

// The value of a wire index; none for a hole or an index past the last.
std::optional<CoreErrorCode> coreErrorCodeOf(int32_t index);
// "wrongPin".
QString nameOf(CoreErrorCode code);
// "CoreErrorCode.wrongPin".
QString toString(CoreErrorCode code);

// Fields in wire order: the code, the attempts left before lock-out (with
// wrongPin), the seconds to wait (with lockedOut), a detail text.
class CoreError {
 public:
  CoreError(CoreErrorCode code, std::optional<uint32_t> attemptsLeft,
            std::optional<uint32_t> retryAfterSeconds, std::optional<QString> detail)
      : code_(code),
        attemptsLeft_(attemptsLeft),
        retryAfterSeconds_(retryAfterSeconds),
        detail_(std::move(detail)) {}

  CoreErrorCode code() const { return code_; }
  const std::optional<uint32_t>& attemptsLeft() const { return attemptsLeft_; }
  const std::optional<uint32_t>& retryAfterSeconds() const { return retryAfterSeconds_; }
  const std::optional<QString>& detail() const { return detail_; }

  bool operator==(const CoreError&) const = default;

 private:
  CoreErrorCode code_;
  std::optional<uint32_t> attemptsLeft_;
  std::optional<uint32_t> retryAfterSeconds_;
  std::optional<QString> detail_;
};

size_t qHash(const CoreError& error, size_t seed = 0);

}  // namespace tavrel::client::bridge
