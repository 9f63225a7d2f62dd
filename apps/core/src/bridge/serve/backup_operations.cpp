// The backup operations as the bridge serves them; the records cross as the
// core's own.
#include <cstdint>
#include <limits>

#include "api/backup.h"
#include "bridge_serve.h"

namespace tavrel::core::bridge::serve {
namespace {

// Tests the 64-bit value before narrowing it. 4,294,967,295 passes unchanged, and anything above
// gives that same maximum instead of wrapping round to a small number.
std::uint32_t saturated(std::uint64_t count) {
  return count > std::numeric_limits<std::uint32_t>::max()
             ? std::numeric_limits<std::uint32_t>::max()
             : static_cast<std::uint32_t>(count);
}

}  // namespace

Expected<procedure_log::BackupFileKind, CoreError> backup_file_kind(Bytes&& bytes) {
  return backup::backup_file_kind(bytes);
}
Expected<Bytes, CoreError> create_backup_workbook() { return backup::create_backup_workbook(); }
// The password is moved on to the core, so no further use of it may be added here after the call.
Expected<Bytes, CoreError> create_encrypted_backup(std::string&& password) {
  return backup::create_encrypted_backup(std::move(password));
}

// The bytes are lent to the core while the password is handed over; an absent password stays an
// empty optional.
Expected<BackupImportReport, CoreError> import_backup(Bytes&& bytes,
                                                      std::optional<std::string>&& password) {
  auto report = backup::import_backup(bytes, std::move(password));
  if (!report) return make_unexpected(std::move(report).error());
  // Matched by position: four saturated counts, then the flag for the billing profile. Two swapped
  // counts would still compile.
  return BackupImportReport{
      saturated(report->procedures_added), saturated(report->procedures_skipped),
      saturated(report->templates_added), saturated(report->catalog_items_added),
      report->billing_profile_imported};
}

}  // namespace tavrel::core::bridge::serve
