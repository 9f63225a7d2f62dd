/*
 * Seals a backup workbook under a password and opens it again. Writing builds the header with a
 * fresh salt, derives the key from the password and that salt, and seals the workbook with the
 * header as associated data. Reading checks the header first, takes salt and costs from it to
 * derive the same key, and then opens the rest of the file. Both directions therefore depend on
 * identical header bytes and offsets.
 */
#include "modules/procedure_log/application/backup/encrypted_backup.h"

#include <algorithm>

#include "crypto/random.h"
#include "crypto/wipe.h"
#include "foundation/storage/sealed_blob.h"
#include "foundation/text/white_space.h"
#include "foundation/vault/argon2id_key.h"
#include "modules/procedure_log/application/backup/encrypted_backup_format.h"

namespace tavrel::core::procedure_log {
namespace {

// Lowest byte first: 65,536 is appended as 00 00 01 00.
void put_u32(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Reads from the highest byte down, so 00 00 01 00 gives 65,536 again. There is no bounds check:
// the caller must have made sure that four bytes exist at `offset`.
std::uint32_t get_u32(ByteView bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[offset + static_cast<std::size_t>(i)];
  return value;
}

bool within(std::uint32_t value, std::uint32_t low, std::uint32_t high) {
  return value >= low && value <= high;
}

}  // namespace

// Steps over one UTF-8 sequence at a time, so an "é" stored in two bytes counts once. The loop
// ends only because each step removes at least one byte.
std::size_t password_chars(std::string_view password) {
  std::size_t chars = 0;
  while (!password.empty()) {
    password.remove_prefix(next_utf8(password).length);
    ++chars;
  }
  return chars;
}

Expected<Bytes, EncryptedBackupError> write_encrypted_backup(ByteView plaintext,
                                                             std::string_view password,
                                                             const Argon2Costs& costs) {
  // Tested before the salt draw and the costly derivation. Reading has no such test.
  if (password_chars(password) < kMinBackupPasswordChars) {
    return make_unexpected(EncryptedBackupError{EncryptedBackupProblem::kPasswordTooShort});
  }
  auto salt = ::crypto::random_array<kEncryptedBackupSaltSize>();
  if (!salt) return make_unexpected(EncryptedBackupError{CryptoError::kRandomUnavailable});
  Bytes header(kEncryptedBackupSignature.begin(), kEncryptedBackupSignature.end());
  header.push_back(kEncryptedBackupVersion);
  put_u32(header, costs.memory_kib);
  put_u32(header, costs.iterations);
  put_u32(header, costs.lanes);
  header.insert(header.end(), salt->begin(), salt->end());

  auto key = vault::argon2id_key(text_bytes(password), *salt, costs.memory_kib, costs.iterations,
                                 costs.lanes);
  if (!key) return make_unexpected(EncryptedBackupError{key.error()});
  // The header must be complete by now: these bytes are bound to the payload and then become the
  // start of the file, and the reader hands over its first 37 bytes in the same role.
  auto blob = seal_blob(key->span(), plaintext, header);
  // Cleared before the result is checked, so the failure return below also leaves no key behind.
  key->clear();
  if (!blob) return make_unexpected(EncryptedBackupError{blob.error()});
  Bytes file = std::move(header);
  file.insert(file.end(), blob->begin(), blob->end());
  return file;
}

Expected<Argon2Costs, EncryptedBackupProblem> check_encrypted_backup_header(ByteView file) {
  using P = EncryptedBackupProblem;
  // The size comes first because the comparison below reads eight bytes from the file.
  if (file.size() < kEncryptedBackupSignature.size()) return make_unexpected(P::kDamagedHeader);
  if (!std::equal(kEncryptedBackupSignature.begin(), kEncryptedBackupSignature.end(),
                  file.begin()) ||
      file.size() < kEncryptedBackupHeaderSize) {
    return make_unexpected(P::kDamagedHeader);
  }
  // From here at least 37 bytes are present, enough for the version byte and for the three costs,
  // which end at offset 21.
  const std::uint8_t version = file[kEncryptedBackupVersionOffset];
  if (version == 0) return make_unexpected(P::kDamagedHeader);
  if (version != kEncryptedBackupVersion) return make_unexpected(P::kUnsupportedVersion);
  const Argon2Costs costs{get_u32(file, kEncryptedBackupCostsOffset),
                          get_u32(file, kEncryptedBackupCostsOffset + 4),
                          get_u32(file, kEncryptedBackupCostsOffset + 8)};
  // The costs are checked before any derivation, since nothing has authenticated them yet. A
  // memory cost of 131,072 KiB passes and 131,073 is refused.
  if (!within(costs.memory_kib, kMinReadCosts.memory_kib, kMaxReadCosts.memory_kib) ||
      !within(costs.iterations, kMinReadCosts.iterations, kMaxReadCosts.iterations) ||
      !within(costs.lanes, kMinReadCosts.lanes, kMaxReadCosts.lanes)) {
    return make_unexpected(P::kDamagedHeader);
  }
  return costs;
}

Expected<Bytes, EncryptedBackupError> read_encrypted_backup(ByteView file,
                                                            std::string_view password) {
  auto costs = check_encrypted_backup_header(file);
  if (!costs) return make_unexpected(EncryptedBackupError{costs.error()});
  const ByteView header = file.first(kEncryptedBackupHeaderSize);
  const ByteView salt = file.subspan(kEncryptedBackupSaltOffset, kEncryptedBackupSaltSize);
  auto key = vault::argon2id_key(text_bytes(password), salt, costs->memory_kib, costs->iterations,
                                 costs->lanes);
  // Each cost can be in range while the combination is not: Argon2id needs 8 KiB per lane, so 4
  // lanes require at least 32 KiB.
  if (!key) return make_unexpected(EncryptedBackupError{EncryptedBackupProblem::kDamagedHeader});
  auto plaintext = open_sealed_blob(key->span(), file.subspan(kEncryptedBackupHeaderSize), header);
  key->clear();
  if (!plaintext) {
    return make_unexpected(EncryptedBackupError{EncryptedBackupProblem::kWrongPassword});
  }
  return std::move(*plaintext);
}

BackupError backup_error_from_crypto(const EncryptedBackupError& error) {
  if (const auto* crypto = std::get_if<CryptoError>(&error)) {
    return BackupError(BackupError::Kind::kInternal, std::string(crypto_error_message(*crypto)));
  }
  switch (std::get<EncryptedBackupProblem>(error)) {
    case EncryptedBackupProblem::kDamagedHeader:
      return BackupError(BackupError::Kind::kInvalidFile,
                         std::string(kDamagedEncryptionHeaderText));
    case EncryptedBackupProblem::kUnsupportedVersion:
      return BackupError(BackupError::Kind::kUnsupportedVersion);
    case EncryptedBackupProblem::kWrongPassword:
      return BackupError(BackupError::Kind::kWrongPassword);
    case EncryptedBackupProblem::kPasswordTooShort:
      return BackupError(BackupError::Kind::kPasswordTooShort);
  }
  // Reached only by a value outside the enumerators, as each named problem returns above.
  return BackupError(BackupError::Kind::kInternal);
}

}  // namespace tavrel::core::procedure_log
