/*
 * Checks how vault, service, document, storage, procedure-log and backup errors turn into the
 * single CoreError, with its code, optional counters and optional detail. The conversions run
 * while conversion_cases builds its table, and two tests walk that table: one compares the fields,
 * the other makes sure that no resulting code has an unassigned number. A third test takes error
 * values directly, without a conversion, and compares their message texts. The tests share no
 * mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/errors/core_error.h"
#include "foundation/errors/document_error.h"
#include "foundation/errors/storage_error.h"
#include "foundation/errors/validation_error.h"
#include "foundation/errors/vault_error.h"
#include "interop/service_error.h"
#include "modules/procedure_log/errors/backup_error.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core {
namespace {

using procedure_log::BackupError;
using procedure_log::core_error_from_backup;
using procedure_log::core_error_from_procedure_log;
using procedure_log::ProcedureLogError;

// One row of the table: an error that has already been converted, followed by what it must
// contain.
struct ConversionCase {
  // Serves only to identify the row when an expectation fails.
  const char* name;
  CoreError actual;
  CoreErrorCode code;
  // An empty optional here and in the two fields below is itself an expectation: the converted
  // error must not carry that value. It does not mean that the field goes unchecked.
  std::optional<std::uint32_t> attempts_left;
  std::optional<std::uint32_t> retry_after_secs;
  // Compared as a whole, so a changed word or an added prefix in the text fails the row.
  std::optional<std::string> detail;
};

using Kind = ProcedureLogError::Kind;

// Builds a fresh table on each call and runs every conversion while doing so. A conversion that
// crashes therefore does it before a row's name has been traced.
std::vector<ConversionCase> conversion_cases() {
  // Shared by the vault row and the preference row, which both expect "database error: disk I/O
  // error": neither wrapper may add words of its own to the storage text.
  const StorageError store_failure = StorageError::database("disk I/O error");
  // A lock-out of 5,000,000,000 s exceeds the 32-bit maximum and must stop at 4,294,967,295; plain
  // narrowing would wrap to 705,032,704 s and announce a shorter wait. Nested errors keep the
  // innermost text: the crypto failure inside storage inside a document gives just "encryption
  // failed". The code depends on the layers around the cause, so that crypto failure counts as
  // storage, while the vault's random source failure counts as internal. A backup error inside a
  // procedure-log error keeps the code of the backup error.
  return {
      {"wrong pin", core_error_from_vault(VaultError::wrong_credential(3)), CoreErrorCode::wrongPin,
       3u, std::nullopt, std::nullopt},
      {"lock-out saturates", core_error_from_vault(VaultError::locked_out(5'000'000'000ull)),
       CoreErrorCode::lockedOut, std::nullopt, 4294967295u, std::nullopt},
      {"lock-out fits", core_error_from_vault(VaultError::locked_out(30)), CoreErrorCode::lockedOut,
       std::nullopt, 30u, std::nullopt},
      {"invalid pin format", core_error_from_vault(VaultError(VaultError::Kind::kInvalidPinFormat)),
       CoreErrorCode::invalidPinFormat, std::nullopt, std::nullopt, std::nullopt},
      {"corrupted record", core_error_from_vault(VaultError(VaultError::Kind::kCorruptedRecord)),
       CoreErrorCode::storage, std::nullopt, std::nullopt, "the vault record is corrupted"},
      {"vault storage", core_error_from_vault(VaultError::storage(store_failure)),
       CoreErrorCode::storage, std::nullopt, std::nullopt, "database error: disk I/O error"},
      {"vault random source",
       core_error_from_vault(VaultError::crypto(CryptoError::kRandomUnavailable)),
       CoreErrorCode::internal, std::nullopt, std::nullopt,
       "the system random generator is unavailable"},
      {"key rejected", core_error_from_vault(VaultError(VaultError::Kind::kKeyRejected)),
       CoreErrorCode::biometricKeyRejected, std::nullopt, std::nullopt, std::nullopt},
      {"recovery mismatch",
       core_error_from_vault(VaultError(VaultError::Kind::kRecoveryCodeMismatch)),
       CoreErrorCode::recoveryCodeMismatch, std::nullopt, std::nullopt, std::nullopt},
      {"recovery code of a replaced key",
       core_error_from_vault(VaultError(VaultError::Kind::kRecoveryCodeRetired)),
       CoreErrorCode::recoveryCodeRetired, std::nullopt, std::nullopt, std::nullopt},
      {"preference too long", into_core_error(ServiceError(ServiceError::Kind::kPreferenceTooLong)),
       CoreErrorCode::invalidInput, std::nullopt, std::nullopt, std::nullopt},
      {"preference storage", into_core_error(ServiceError::preference_storage(store_failure)),
       CoreErrorCode::storage, std::nullopt, std::nullopt, "database error: disk I/O error"},
      {"data directory", into_core_error(ServiceError::data_directory("Not a directory")),
       CoreErrorCode::storage, std::nullopt, std::nullopt, "Not a directory"},
      {"no session", into_core_error(ServiceError(ServiceError::Kind::kNoUnlockedSession)),
       CoreErrorCode::locked, std::nullopt, std::nullopt, std::nullopt},
      {"devices away", into_core_error(ServiceError(ServiceError::Kind::kDevicesAway)),
       CoreErrorCode::devicesAway, std::nullopt, std::nullopt, std::nullopt},
      {"erase unconfirmed", into_core_error(ServiceError(ServiceError::Kind::kEraseUnconfirmed)),
       CoreErrorCode::eraseUnconfirmed, std::nullopt, std::nullopt, std::nullopt},
      {"resealed storage", into_core_error(ServiceError::storage(StorageError::resealed())),
       CoreErrorCode::storage, std::nullopt, std::nullopt,
       "the storage was sealed again under another key, or wiped"},
      {"document crdt", into_core_error(ServiceError::document(DocumentError::crdt("bad op"))),
       CoreErrorCode::storage, std::nullopt, std::nullopt, "CRDT error: bad op"},
      {"document crypto inside storage",
       into_core_error(ServiceError::document(
           DocumentError::storage(StorageError::crypto(CryptoError::kEncryptionFailed)))),
       CoreErrorCode::storage, std::nullopt, std::nullopt, "encryption failed"},
      {"vault through service",
       into_core_error(ServiceError::vault(VaultError::wrong_credential(1))),
       CoreErrorCode::wrongPin, 1u, std::nullopt, std::nullopt},
      {"relay insecure", into_core_error(ServiceError::relay_address(RelayUrlProblem::kInsecure)),
       CoreErrorCode::insecureRelayUrl, std::nullopt, std::nullopt, std::nullopt},
      {"relay scheme",
       into_core_error(ServiceError::relay_address(RelayUrlProblem::kUnsupportedScheme)),
       CoreErrorCode::invalidRelayUrl, std::nullopt, std::nullopt, std::nullopt},
      {"act code too long",
       core_error_from_procedure_log(
           ProcedureLogError::validation(ValidationError::kActCodeTooLong)),
       CoreErrorCode::catalogValueTooLong, std::nullopt, std::nullopt, std::nullopt},
      {"label too long",
       core_error_from_procedure_log(ProcedureLogError::validation(ValidationError::kLabelTooLong)),
       CoreErrorCode::catalogValueTooLong, std::nullopt, std::nullopt, std::nullopt},
      {"colour only on tags",
       core_error_from_procedure_log(
           ProcedureLogError::validation(ValidationError::kColorOnlyOnTags)),
       CoreErrorCode::invalidInput, std::nullopt, std::nullopt, std::nullopt},
      {"incomplete archive, two tables",
       core_error_from_procedure_log(
           ProcedureLogError::reference_file_incomplete({"R_ACTE", "R_PHASE"})),
       CoreErrorCode::incompleteReferenceFile, std::nullopt, std::nullopt, "R_ACTE, R_PHASE"},
      {"incomplete archive, one table",
       core_error_from_procedure_log(ProcedureLogError::reference_file_incomplete({"R_ACTE"})),
       CoreErrorCode::incompleteReferenceFile, std::nullopt, std::nullopt, "R_ACTE"},
      {"export nothing selected",
       core_error_from_procedure_log(ProcedureLogError(Kind::kExportNothingSelected)),
       CoreErrorCode::invalidInput, std::nullopt, std::nullopt, std::nullopt},
      {"export not written",
       core_error_from_procedure_log(
           ProcedureLogError::with_text(Kind::kExportFileNotWritten, "disk full")),
       CoreErrorCode::internal, std::nullopt, std::nullopt,
       "the file could not be written: disk full"},
      {"procedure deleted",
       core_error_from_procedure_log(ProcedureLogError(Kind::kProcedureDeleted)),
       CoreErrorCode::notFound, std::nullopt, std::nullopt, std::nullopt},
      {"procedure-log storage",
       core_error_from_procedure_log(ProcedureLogError::with_text(Kind::kStorage, "boom")),
       CoreErrorCode::storage, std::nullopt, std::nullopt, "boom"},
      {"backup inside procedure log",
       core_error_from_procedure_log(ProcedureLogError::backup(
           BackupError(BackupError::Kind::kInvalidFile, "favorite chapters"))),
       CoreErrorCode::invalidBackupFile, std::nullopt, std::nullopt, "favorite chapters"},
      {"backup internal",
       core_error_from_backup(BackupError(BackupError::Kind::kInternal, "zip failed")),
       CoreErrorCode::internal, std::nullopt, std::nullopt, "zip failed"},
      {"backup wrong password",
       core_error_from_backup(BackupError(BackupError::Kind::kWrongPassword)),
       CoreErrorCode::wrongBackupPassword, std::nullopt, std::nullopt, std::nullopt},
      {"desktop only", core_error_from_procedure_log(ProcedureLogError(Kind::kDesktopOnly)),
       CoreErrorCode::desktopOnly, std::nullopt, std::nullopt, std::nullopt},
      {"not initialised", not_initialized_error(), CoreErrorCode::notInitialized, std::nullopt,
       std::nullopt, std::nullopt},
  };
}

TEST(CoreErrorTest, ConversionsGiveCodeCountersAndDetail) {
  for (const ConversionCase& c : conversion_cases()) {
    // The trace lasts until the end of the iteration, so a failure in any of the four checks below
    // names its row. The checks do not abort, and the remaining rows still run.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual.code, c.code);
    EXPECT_EQ(c.actual.attempts_left, c.attempts_left);
    EXPECT_EQ(c.actual.retry_after_secs, c.retry_after_secs);
    // Having a message does not imply having a detail: a wrong credential has a text of its own,
    // yet its row expects only the count of 3 attempts and an empty detail.
    EXPECT_EQ(c.actual.detail, c.detail);
  }
}

// The numbers are written out as literals, so reordering the enumeration or inserting a value that
// shifts one of these codes fails here.
TEST(CoreErrorTest, WireNumbersAreFixedAndSkipUnassigned) {
  EXPECT_EQ(core_error_code_number(CoreErrorCode::notInitialized), 0u);
  EXPECT_EQ(core_error_code_number(CoreErrorCode::backupPasswordTooShort), 35u);
  EXPECT_EQ(core_error_code_number(CoreErrorCode::desktopOnly), 37u);
  EXPECT_EQ(core_error_code_number(CoreErrorCode::devicesAway), 39u);
  EXPECT_EQ(core_error_code_number(CoreErrorCode::eraseUnconfirmed), 40u);
  EXPECT_EQ(core_error_code_number(CoreErrorCode::storage), 42u);
  EXPECT_EQ(core_error_code_number(CoreErrorCode::internal), 43u);
  // No conversion produces an unassigned number.
  for (const ConversionCase& c : conversion_cases()) {
    // Taken from the code the conversion really produced, not from the expected one, so this check
    // holds independently of the field comparison above.
    const std::uint32_t number = core_error_code_number(c.actual.code);
    EXPECT_NE(number, 36u) << c.name;
    EXPECT_NE(number, 38u) << c.name;
    EXPECT_NE(number, 41u) << c.name;
  }
  // Validation errors are reached by casting 0 to 16, since the table above holds only a few of
  // them. The upper bound has to grow with the enumeration for a new error to be covered.
  for (int kind = 0; kind <= 16; ++kind) {
    const std::uint32_t number =
        core_error_code_number(validation_error_code(static_cast<ValidationError>(kind)));
    // 43, the number of the internal code, is the upper limit. On failure the output shows the
    // value that was cast.
    EXPECT_TRUE(number != 36 && number != 38 && number != 41 && number <= 43) << kind;
  }
}

// The literals are the contract: rewording a message means changing it here too, and also in the
// conversion table where the same text arrives as a detail.
TEST(CoreErrorTest, MessagesAreTheFixedTexts) {
  EXPECT_EQ(VaultError(VaultError::Kind::kInvalidPinFormat).message(),
            "the PIN must contain exactly 6 digits");
  // The count is inserted into the text, whereas the conversion to CoreError hands it over
  // separately in attempts_left.
  EXPECT_EQ(VaultError::wrong_credential(4).message(),
            "wrong credential, 4 attempts left before lockout");
  // The message keeps the full 64-bit delay. Only the converted error limits the same
  // 5,000,000,000 s to 32 bits.
  EXPECT_EQ(VaultError::locked_out(5'000'000'000ull).message(),
            "too many failed attempts, retry in 5000000000 s");
  EXPECT_EQ(storage_error_text(StorageError::undecryptable()), "stored data cannot be decrypted");
  EXPECT_EQ(document_error_text(DocumentError::invalid_content()),
            "the document content is invalid");
  EXPECT_EQ(validation_error_message(ValidationError::kAmount),
            "the amount must be between 0 and 1,000,000 €");
  EXPECT_EQ(validation_error_message(ValidationError::kPaymentDelay),
            "the payment delay must be between 0 and 365 days");
  EXPECT_EQ(ProcedureLogError(Kind::kExportNothingSelected).message(),
            "nothing is selected to export");
  EXPECT_EQ(crypto_error_message(CryptoError::kInvalidRecoveryCode), "invalid recovery code");
}

}  // namespace
}  // namespace tavrel::core
