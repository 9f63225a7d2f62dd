/*
 * Collects the parts of the logbook from the service's stores into one snapshot and turns it into
 * workbook bytes. A store call that can fail is checked before the next one runs, so a failure
 * drops the partly filled snapshot and carries the store's text in a storage failure. Ordering
 * comes last, once the lists are filled, and the snapshot is then moved into the assembly.
 */
#include "modules/procedure_log/application/backup/backup_workbook_writing.h"

#include <utility>

#include "modules/procedure_log/application/backup/backup_workbook_assembly.h"

namespace tavrel::core::procedure_log {
namespace {

ProcedureLogError storage_failure(std::string text) {
  return ProcedureLogError::with_text(ProcedureLogError::Kind::kStorage, std::move(text));
}

}  // namespace

Expected<BackupSnapshot, ProcedureLogError> gather_backup_snapshot(const BackupService& service) {
  BackupSnapshot snapshot;
  auto catalog = service.catalogs->all();
  if (!catalog) return make_unexpected(storage_failure(std::move(catalog).error()));
  // Copied element by element, since the catalog is reached through a pointer; the templates below
  // sit in the result itself and are moved.
  snapshot.catalog.assign((*catalog)->begin(), (*catalog)->end());

  auto procedures = service.procedures->all();
  if (!procedures) return make_unexpected(storage_failure(std::move(procedures).error()));
  for (const ProcedureEntry& entry : **procedures) {
    if (entry.deleted_at) continue;
    snapshot.procedures.push_back({entry.content.surgery_date, entry});
  }

  auto templates = service.templates->all();
  if (!templates) return make_unexpected(storage_failure(std::move(templates).error()));
  snapshot.templates = std::move(*templates);

  snapshot.created_at = UtcTime(service.clock->now().time_since_epoch());

  auto profile = service.profile->billing_profile();
  if (!profile) return make_unexpected(storage_failure(std::move(profile).error()));
  snapshot.billing_profile = *profile;
  auto redevance = service.profile->redevance();
  if (!redevance) return make_unexpected(storage_failure(std::move(redevance).error()));
  // A zero base rate without changes counts as nothing set and leaves the snapshot's field at its
  // default. A zero base rate with one change is still stored, or that change would be lost.
  if (redevance->base_rate != 0 || !redevance->changes.empty()) {
    snapshot.redevance = std::move(*redevance);
  }
  auto engagement = service.profile->optam_engagement();
  if (!engagement) return make_unexpected(storage_failure(std::move(engagement).error()));
  // An engagement without steps is left at the default in the same way.
  if (!engagement->steps.empty()) snapshot.engagement = std::move(*engagement);
  auto delay = service.profile->payment_delay_days();
  if (!delay) return make_unexpected(storage_failure(std::move(delay).error()));
  snapshot.payment_delay_days = *delay;

  snapshot.favorite_chapters = service.favorites->favorite_chapters();
  order_backup_snapshot(snapshot);
  return snapshot;
}

Expected<Bytes, ProcedureLogError> write_backup_workbook(const BackupService& service) {
  auto snapshot = gather_backup_snapshot(service);
  if (!snapshot) return make_unexpected(std::move(snapshot).error());
  auto bytes = assemble_backup_workbook(std::move(*snapshot));
  if (!bytes) return make_unexpected(ProcedureLogError::backup(std::move(bytes).error()));
  return std::move(*bytes);
}

}  // namespace tavrel::core::procedure_log
