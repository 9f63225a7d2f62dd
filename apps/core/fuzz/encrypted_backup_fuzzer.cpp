// Feeds outside files to the encrypted backup reader. The header check runs
// on the bytes as they are; the full read runs on a copy whose costs are set
// to the cheapest readable ones, so that every input reaches the opening of
// the payload quickly. No forged payload can open, so every read must fail,
// and a header that passes its check must fail only on the password.
#include <cstddef>
#include <cstdint>
#include <variant>

#include "modules/procedure_log/application/backup/backup_file_kind.h"
#include "modules/procedure_log/application/backup/encrypted_backup.h"
#include "modules/procedure_log/application/backup/encrypted_backup_format.h"

using namespace tavrel::core;
using namespace tavrel::core::procedure_log;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView file(data, size);
  const auto header = check_encrypted_backup_header(file);
  if (header && backup_file_kind(file) != BackupFileKind::encrypted) __builtin_trap();

  Bytes cheap(data, data + size);
  if (cheap.size() >= kEncryptedBackupHeaderSize) {
    const std::uint8_t costs[12] = {8, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::copy(std::begin(costs), std::end(costs), cheap.begin() + kEncryptedBackupCostsOffset);
  }
  const auto read = read_encrypted_backup(cheap, "fuzzing password");
  if (read) __builtin_trap();
  const bool header_passes = check_encrypted_backup_header(cheap).has_value();
  const auto* problem = std::get_if<EncryptedBackupProblem>(&read.error());
  if (problem == nullptr) __builtin_trap();
  if (header_passes != (*problem == EncryptedBackupProblem::kWrongPassword)) __builtin_trap();
  return 0;
}
