/*
 * Tells an encrypted backup from a plain workbook by comparing the file's first bytes with the two
 * signatures, without checking anything after them.
 */
#include "modules/procedure_log/application/backup/backup_file_kind.h"

#include <algorithm>
#include <array>

#include "modules/procedure_log/application/backup/encrypted_backup_format.h"

namespace tavrel::core::procedure_log {
namespace {

constexpr std::array<std::uint8_t, 4> kZipLocalHeaderSignature = {0x50, 0x4B, 0x03, 0x04};

bool starts_with(ByteView file, std::span<const std::uint8_t> prefix) {
  // The size test must come first, since std::equal would read past the end of a shorter file.
  return file.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), file.begin());
}

}  // namespace

std::optional<BackupFileKind> backup_file_kind(ByteView file) {
  if (starts_with(file, kEncryptedBackupSignature)) return BackupFileKind::encrypted;
  if (starts_with(file, kZipLocalHeaderSignature)) return BackupFileKind::workbook;
  return std::nullopt;
}

}  // namespace tavrel::core::procedure_log
