#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "crypto/uuid.h"
#include "expected/expected.h"
#include "foundation/bytes.h"
#include "modules/procedure_log/application/backup/backup_contents.h"
#include "modules/procedure_log/application/backup/backup_service.h"
#include "modules/procedure_log/domain/id_hash.h"
#include "modules/procedure_log/domain/procedure_entry.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

// The import of a backup file into the logbook: it merges and never
// removes. Procedures and templates the device holds stay untouched,
// catalog items are recognised by id or by match key and only missing ones
// are created, the backup's settings fill only what the device has not set,
// and favourite chapters are added. The plan is computed in memory first;
// the writes follow in bounded batches, each one change of its document.
// The import is not atomic: a write failure keeps what was written before
// it, and importing the same file again completes the work.
// Thread rules: any worker thread; each store call takes its own lock.
namespace tavrel::core::procedure_log {

// What an import did. Counted without a limit; the bridge caps each counter.
struct BackupImportReport {
  std::uint64_t procedures_added = 0;
  std::uint64_t procedures_skipped = 0;
  std::uint64_t templates_added = 0;
  std::uint64_t catalog_items_added = 0;
  bool billing_profile_imported = false;
  friend bool operator==(const BackupImportReport&, const BackupImportReport&) = default;
};

// The device's state, read once before planning.
struct ImportBaseline {
  std::unordered_set<crypto::Uuid, IdHash> procedure_ids;
  std::unordered_set<crypto::Uuid, IdHash> template_ids;
  std::vector<CatalogEntry> catalog_items;
  std::set<std::uint32_t> favorite_chapters;
  bool billing_profile_set = false;
  bool redevance_set = false;
  bool engagement_set = false;
  // The delay answers anything but the default 15 days.
  bool payment_delay_set = false;
};

// What the import writes, in writing order.
struct ImportPlan {
  // Only the new items.
  std::vector<CatalogEntry> catalog_items;
  std::vector<TemplateEntry> templates;
  std::vector<ProcedureEntry> procedures;
  std::optional<BillingProfile> billing_profile;
  std::optional<EngagementSchedule> engagement;
  std::optional<RedevanceSchedule> redevance;
  std::optional<std::uint16_t> payment_delay_days;
  // Ascending.
  std::vector<std::uint32_t> favorite_chapters;
  std::uint64_t skipped_procedures = 0;
};

// Backup catalog id to the id of the device item that stands for it.
using CatalogIdMap = std::unordered_map<crypto::Uuid, crypto::Uuid, IdHash>;

// The plan of merging `contents` into the device of `baseline`. Cannot fail;
// writes nothing.
ImportPlan apply_backup_contents(BackupContents contents, const ImportBaseline& baseline);

// `content` with every catalog reference rewritten through `map` (ids
// without a mapping dropped or cleared; surgery types and acts by the
// multiplicity rule), then normalised.
EntryContent remap_catalog_references(EntryContent content, const CatalogIdMap& map);

// The ids of `ids` through `map` by the multiplicity rule: an element whose
// id has no mapping is dropped; a device id is kept as often as the most
// frequent of the backup ids sent to it, in list order.
std::vector<crypto::Uuid> remap_with_multiplicity(const std::vector<crypto::Uuid>& ids,
                                                  const CatalogIdMap& map);

// Most records, and most estimated bytes, of one write batch.
inline constexpr std::size_t kMaxBatchRecords = 200;
inline constexpr std::size_t kMaxBatchBytes = 1'048'576;

// The size estimates of the records the import writes.
std::size_t import_size_estimate(const ProcedureEntry& entry);
std::size_t import_size_estimate(const CatalogEntry& item);
std::size_t import_size_estimate(const TemplateEntry& entry);

// Consecutive [begin, end) slices of records with the given estimates: a
// batch closes before a record when it holds 200 records or the record
// would take it past 1,048,576 bytes. No batch for no record; a record over
// the bound alone forms a batch.
std::vector<std::pair<std::size_t, std::size_t>> split_import_batches(
    const std::vector<std::size_t>& estimates);

// Reads the file (an encrypted backup needs `password`, brought to form C;
// a workbook ignores it), reads the device's baseline, plans and writes.
// Errors: a backup failure (invalid input for an encrypted file without
// password; invalid file "unknown file type"; the encrypted layer's and the
// workbook reading's failures), a storage failure with the store's text.
// The password and the decrypted workbook are wiped on every path.
Expected<BackupImportReport, ProcedureLogError> import_backup_file(
    const BackupService& service, ByteView file, std::optional<std::string> password);

}  // namespace tavrel::core::procedure_log
