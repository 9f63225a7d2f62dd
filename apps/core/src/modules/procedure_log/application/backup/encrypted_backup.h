#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "foundation/errors/crypto_error.h"
#include "modules/procedure_log/application/backup/backup_records.h"
#include "modules/procedure_log/errors/backup_error.h"

// The encrypted backup file (layout in encrypted_backup_format.h): a backup
// workbook sealed under a key derived from a password. Pure functions: bytes
// and a password in, bytes out; the derived key is zeroed once used, on
// success and on failure. Each call runs one Argon2id derivation on the
// calling thread (64 MiB and three passes for every file written here).
// Thread rules: any thread, concurrently.
namespace tavrel::core::procedure_log {

// The failures of this file layer besides the cryptographic ones.
enum class EncryptedBackupProblem : std::uint8_t {
  kDamagedHeader,
  kUnsupportedVersion,
  kWrongPassword,
  kPasswordTooShort,
};

using EncryptedBackupError = std::variant<CryptoError, EncryptedBackupProblem>;

// The file sealing `plaintext` under `password` (already in normalization
// form C) with `costs`, owned by the caller. Errors: kPasswordTooShort under
// 8 characters; the CryptoError of the salt draw, of the derivation (costs
// Argon2id refuses) or of the sealing.
Expected<Bytes, EncryptedBackupError> write_encrypted_backup(ByteView plaintext,
                                                             std::string_view password,
                                                             const Argon2Costs& costs);

// The checks of the header alone, in reading order: under 8 bytes, another
// signature or under 37 bytes, version 0, or a cost outside the readable
// ranges give kDamagedHeader; a version above 1 kUnsupportedVersion. The
// header's costs on success. The fuzz target and read_encrypted_backup share
// it.
Expected<Argon2Costs, EncryptedBackupProblem> check_encrypted_backup_header(ByteView file);

// The workbook sealed in `file`, owned by the caller (who wipes it).
// Errors: those of check_encrypted_backup_header; kDamagedHeader when
// Argon2id refuses the costs (16 KiB with 4 lanes); kWrongPassword for every
// payload that does not open under the derived key (another password, a
// changed salt, cost or payload byte, a truncated or missing payload).
Expected<Bytes, EncryptedBackupError> read_encrypted_backup(ByteView file,
                                                            std::string_view password);

// The BackupError of `error`: damaged header is the invalid file
// kDamagedEncryptionHeaderText; the other problems their own kinds; a
// CryptoError internal with its message.
BackupError backup_error_from_crypto(const EncryptedBackupError& error);

// The characters (Unicode scalar values) of a password; an invalid byte
// counts as one.
std::size_t password_chars(std::string_view password);

}  // namespace tavrel::core::procedure_log
