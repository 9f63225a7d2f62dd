#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "foundation/time/utc_time.h"
#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/calendar_date.h"
#include "modules/procedure_log/domain/catalog_entry.h"
#include "modules/procedure_log/domain/engagement_schedule.h"
#include "modules/procedure_log/domain/procedure_entry.h"
#include "modules/procedure_log/domain/redevance_schedule.h"
#include "modules/procedure_log/domain/template_entry.h"

// What a backup workbook is assembled from: a private copy of the whole
// logbook, read once from the record stores, in the order the workbook lists
// it. Plain values; no shared state.
namespace tavrel::core::procedure_log {

// One live procedure. The workbook's date column is optional, so the
// snapshot carries the date apart from the stored content: gathering copies
// the content's date into it, and a procedure without one sorts first.
struct SnapshotProcedure {
  std::optional<CalendarDate> surgery_date;
  ProcedureEntry entry;
};

struct BackupSnapshot {
  // Every item, archived ones included.
  std::vector<CatalogEntry> catalog;
  // Deleted procedures are never part of it.
  std::vector<SnapshotProcedure> procedures;
  std::vector<TemplateEntry> templates;
  std::set<std::uint32_t> favorite_chapters;
  // Written only when it differs from 15 days.
  std::uint16_t payment_delay_days = 15;
  // Present when its base rate is not 0 or it has a dated change.
  std::optional<RedevanceSchedule> redevance;
  // Present when it has a step.
  std::optional<EngagementSchedule> engagement;
  std::optional<BillingProfile> billing_profile;
  UtcTime created_at{};
};

// Sorts the three lists of `snapshot` stably into the workbook's order:
// - catalog items by kind (pathology, surgery type, laboratory, codification,
//   tag, adverse event type), then the folded sort text (the label without a
//   code, the code with an empty label, else code, " — " and label) bytewise,
//   then the id's bytes;
// - procedures by surgery date, an undated one first, then creation time,
//   then the id's bytes;
// - templates by folded name bytewise, then the id's bytes.
// Equal elements keep the order of the stores' lists.
void order_backup_snapshot(BackupSnapshot& snapshot);

}  // namespace tavrel::core::procedure_log
