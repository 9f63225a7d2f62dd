#pragma once

#include <cstdint>
#include <string_view>

#include "modules/procedure_log/application/backup/backup_workbook_format.h"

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

// The most data rows each record sheet of a workbook backup may hold. A small
// file can hold a million lean rows, whose import would take minutes and
// gigabytes: an import refuses a sheet past its cap before it writes
// anything, and no backup is made that the import would refuse.
inline constexpr std::uint32_t kMaxProcedureRows = 100'000;
inline constexpr std::uint32_t kMaxProcedureActRows = 400'000;
inline constexpr std::uint32_t kMaxPaymentRows = 400'000;
inline constexpr std::uint32_t kMaxTemplateRows = 10'000;
inline constexpr std::uint32_t kMaxTemplateActRows = 40'000;
inline constexpr std::uint32_t kMaxCatalogRows = 20'000;
inline constexpr std::uint32_t kMaxTextPartRows = 100'000;
// The settings sheet has no cap of its own.
inline constexpr std::uint32_t kNoRowCap = 0xFFFF'FFFF;

// The cap of the sheet named `sheet` (kNoRowCap for any other sheet).
constexpr std::uint32_t max_sheet_rows(std::string_view sheet) {
  namespace format = backup_format;
  if (sheet == format::kProceduresSheet) return kMaxProcedureRows;
  if (sheet == format::kProcedureActsSheet) return kMaxProcedureActRows;
  if (sheet == format::kProcedurePaymentsSheet) return kMaxPaymentRows;
  if (sheet == format::kTemplatesSheet) return kMaxTemplateRows;
  if (sheet == format::kTemplateActsSheet) return kMaxTemplateActRows;
  if (sheet == format::kCatalogSheet) return kMaxCatalogRows;
  if (sheet == format::kTextPartsSheet) return kMaxTextPartRows;
  return kNoRowCap;
}

// The detail of a sheet past its cap, after "<sheet>: ".
inline constexpr std::string_view kTooManyRowsText = "too many rows";

// What all the sheets of one workbook backup may hold together, on top of
// each sheet's cap: data rows (header rows not counted), and bytes of the
// texts in their cells. Every sheet at its cap would let one file bring a
// million rows and gigabytes into memory; an imported logbook takes about
// 30 to 55 KB of memory per procedure, so the budget is what stops an
// import short of 1 GiB while still taking a large logbook's backup.
// Measured on the backups this build writes of 20,000 procedures: with
// every field of each procedure set (two acts, two payments, 8 catalog
// items, 200 templates) 100,608 rows and 13.6 MB of text, imported with
// +1.07 GiB; with the usual fields (a tag, two surgery types, two acts, a
// payment, notes; 56 items, 200 templates) 80,256 rows and 7.8 MB, imported
// with +0.6 GiB. The rows leave a fifth more than the fullest of them, half
// more than the usual (29,900 usual procedures fill them: +0.97 GiB); the
// texts, which vary the most (long notes), more than twice the fullest.
inline constexpr std::uint64_t kMaxBackupRows = 120'000;
inline constexpr std::uint64_t kMaxBackupTextBytes = 33'554'432;

// What is left of the budget above while a workbook is written or read:
// each data row and each cell text is taken off as it is counted. Plain
// value; one per workbook.
struct BackupBudget {
  std::uint64_t rows = kMaxBackupRows;
  std::uint64_t text_bytes = kMaxBackupTextBytes;

  // Whether one more row fits; it is taken when it does.
  constexpr bool take_row() {
    if (rows == 0) return false;
    --rows;
    return true;
  }
  // Whether a text of `bytes` fits; it is taken when it does.
  constexpr bool take_text(std::uint64_t bytes) {
    if (bytes > text_bytes) return false;
    text_bytes -= bytes;
    return true;
  }
};

// Details of the invalid-file failures of backup files.
inline constexpr std::string_view kUnknownFileTypeText = "unknown file type";
inline constexpr std::string_view kDamagedEncryptionHeaderText = "damaged encryption header";

}  // namespace tavrel::core::procedure_log
