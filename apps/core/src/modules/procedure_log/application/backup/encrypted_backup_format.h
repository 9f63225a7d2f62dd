#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "modules/procedure_log/application/backup/backup_records.h"

// The encrypted backup file (frozen; integers little-endian):
//
//   offset 0   7 bytes  magic, the ASCII letters "ORVANES"
//   offset 7   1 byte   0x1A
//   offset 8   1 byte   format version, 1
//   offset 9   4 bytes  Argon2id memory in KiB
//   offset 13  4 bytes  Argon2id passes
//   offset 17  4 bytes  Argon2id lanes
//   offset 21  16 bytes salt, fresh from the system random source
//   offset 37  rest     a sealed blob of the backup workbook, whose
//                       associated data is the 37 header bytes above
//
// The key of the blob is the Argon2id hash of the password's UTF-8 bytes
// (normalized to form C) under the salt and the header's costs.
namespace tavrel::core::procedure_log {

// Bytes 0 to 7: the magic and 0x1A, by which the file is recognised.
inline constexpr std::array<std::uint8_t, 8> kEncryptedBackupSignature = {'O', 'R', 'V', 'A',
                                                                          'N', 'E', 'S', 0x1A};
inline constexpr std::uint8_t kEncryptedBackupVersion = 1;
inline constexpr std::size_t kEncryptedBackupVersionOffset = 8;
inline constexpr std::size_t kEncryptedBackupCostsOffset = 9;
inline constexpr std::size_t kEncryptedBackupSaltOffset = 21;
inline constexpr std::size_t kEncryptedBackupSaltSize = 16;
inline constexpr std::size_t kEncryptedBackupHeaderSize = 37;

// The costs a file may name; anything else is a damaged header, so that no
// file can make a read take more than 128 MiB, 16 passes and 4 lanes.
inline constexpr Argon2Costs kMinReadCosts{8, 1, 1};
inline constexpr Argon2Costs kMaxReadCosts{131'072, 16, 4};

}  // namespace tavrel::core::procedure_log
