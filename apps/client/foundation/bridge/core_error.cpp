/*
 * Maps error codes between their wire index, enum value and printable name, and renders any call
 * error as one line of text. A single name table serves both directions: coreErrorCodeOf uses it
 * to refuse indexes without a value, and nameOf to print. Its positions must therefore stay in
 * step with CoreErrorCode, holes included, or errors would be printed under the wrong name.
 */
#include "client/foundation/bridge/core_error.h"

#include <QHash>
#include <array>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/record_hash.h"

namespace tavrel::client::bridge {
namespace {

// Indexed by wire index; holes are null.
constexpr std::array<const char*, 45> kNames = {"notInitialized",
                                                "vaultMissing",
                                                "vaultAlreadyExists",
                                                "locked",
                                                "invalidPinFormat",
                                                "wrongPin",
                                                "lockedOut",
                                                "deviceSecretInvalid",
                                                "biometricKeyRejected",
                                                "invalidRecoveryCode",
                                                "recoveryCodeMismatch",
                                                "notFound",
                                                "invalidInput",
                                                "invalidDate",
                                                "invalidAmount",
                                                "invalidDuration",
                                                "templateNameRequired",
                                                "catalogLabelRequired",
                                                "catalogCodeRequired",
                                                "catalogValueTooLong",
                                                "catalogDuplicate",
                                                "catalogItemInUse",
                                                "catalogMergeInvalid",
                                                "erasedElsewhere",
                                                "invalidReferenceFile",
                                                "incompleteReferenceFile",
                                                "referenceFileTooLarge",
                                                "outdatedReferenceFile",
                                                "invalidActCoding",
                                                "unsupportedBillingProfile",
                                                "invalidRelayUrl",
                                                "insecureRelayUrl",
                                                "invalidBackupFile",
                                                "unsupportedBackupVersion",
                                                "wrongBackupPassword",
                                                "backupPasswordTooShort",
                                                nullptr,
                                                "desktopOnly",
                                                nullptr,
                                                "devicesAway",
                                                "eraseUnconfirmed",
                                                nullptr,
                                                "storage",
                                                "internal",
                                                "recoveryCodeRetired"};

}  // namespace

std::optional<CoreErrorCode> coreErrorCodeOf(int32_t index) {
  // The bounds are tested before the table is read. Index 44 passes as the last entry, 45 is past
  // the end, and 36 is in range but refused because its slot is null.
  if (index < 0 || index >= static_cast<int32_t>(kNames.size()) || kNames[index] == nullptr) {
    return std::nullopt;
  }
  // The cast is valid because the enum's values are the wire indexes themselves.
  return static_cast<CoreErrorCode>(index);
}

QString nameOf(CoreErrorCode code) {
  // A negative value becomes a very large unsigned number, so the single upper bound below refuses
  // it too.
  const auto index = static_cast<std::size_t>(code);
  // A code without a name gives a null QString, which toString then shows as the bare prefix
  // "CoreErrorCode.".
  return index < kNames.size() && kNames[index] != nullptr ? QString::fromLatin1(kNames[index])
                                                           : QString();
}

QString toString(CoreErrorCode code) { return QStringLiteral("CoreErrorCode.") + nameOf(code); }

// Hashes the same four fields that operator== compares, so equal errors get equal hashes. A field
// added to CoreError belongs here as well.
size_t qHash(const CoreError& error, size_t seed) {
  return fieldHash(error.code(), seed) ^ fieldHash(error.attemptsLeft(), seed) ^
         fieldHash(error.retryAfterSeconds(), seed) ^ fieldHash(error.detail(), seed);
}

QString describe(const CallError& error) {
  struct Describe {
    // Optional fields appear only when present: wrongPin with 3 attempts left gives
    // "CoreError(CoreErrorCode.wrongPin, attemptsLeft: 3)".
    QString operator()(const CoreError& e) const {
      QString text = QStringLiteral("CoreError(") + toString(e.code());
      // The test is for presence, not for a non-zero value, so 0 attempts left is still printed.
      if (e.attemptsLeft()) text += QStringLiteral(", attemptsLeft: %1").arg(*e.attemptsLeft());
      if (e.retryAfterSeconds()) {
        text += QStringLiteral(", retryAfterSeconds: %1").arg(*e.retryAfterSeconds());
      }
      // The detail is appended as it is, never used as a format, so percent signs in it survive.
      if (e.detail()) text += QStringLiteral(", detail: ") + *e.detail();
      return text + QLatin1Char(')');
    }
    QString operator()(const CoreFailure& e) const {
      return QStringLiteral("CoreFailure: ") + e.message;
    }
    QString operator()(const CoreMessageError& e) const {
      return QStringLiteral("CoreMessageError: ") + e.message;
    }
    QString operator()(const StateError& e) const {
      return QStringLiteral("StateError: ") + e.message;
    }
    QString operator()(const SecureStoreError& e) const {
      // Indexed by SecureStoreStep, so the order must follow that enum: write is 2 and picks the
      // third name. A new step needs its name here, or the lookup runs past the end.
      static constexpr const char* kSteps[] = {"check", "read", "write", "remove"};
      // One arg call fills all three markers at once, so a marker-like sequence in the store's
      // message is left alone.
      return QStringLiteral("SecureStoreError(%1, %2): %3")
          .arg(e.fault == SecureStoreFault::unavailable ? QStringLiteral("unavailable")
                                                        : QStringLiteral("other"),
               QLatin1String(kSteps[static_cast<int>(e.step)]), e.message);
    }
  };
  // std::visit needs an overload for every alternative, so a type added to CallError does not
  // compile until Describe handles it.
  return std::visit(Describe{}, error);
}

}  // namespace tavrel::client::bridge
