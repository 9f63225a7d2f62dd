#pragma once

#include <cstdint>
#include <string_view>

// The records and limits the backup files share.
namespace tavrel::core::procedure_log {

// Bridge enumeration, sent as its index: frozen.
enum class BackupFileKind : std::uint8_t { workbook = 0, encrypted = 1 };

// The costs of one Argon2id derivation: memory in KiB, passes, lanes.
struct Argon2Costs {
  std::uint32_t memory_kib = 0;
  std::uint32_t iterations = 0;
  std::uint32_t lanes = 0;
  friend bool operator==(const Argon2Costs&, const Argon2Costs&) = default;
};

// The costs of every new encrypted backup: 64 MiB, three passes, one lane.
inline constexpr Argon2Costs kNewBackupCosts{65'536, 3, 1};

// The largest backup file the system handles, and the shortest backup
// password in characters (Unicode scalar values after normalization to form C).
inline constexpr std::uint32_t kMaxBackupBytes = 67'108'864;
inline constexpr std::uint32_t kMinBackupPasswordChars = 8;

// Details of the invalid-file failures of backup files.
inline constexpr std::string_view kUnknownFileTypeText = "unknown file type";
inline constexpr std::string_view kDamagedEncryptionHeaderText = "damaged encryption header";

}  // namespace tavrel::core::procedure_log
