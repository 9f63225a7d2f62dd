#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "crypto/uuid.h"
#include "foundation/time/utc_time.h"
#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/catalog_entry.h"
#include "modules/procedure_log/domain/engagement_schedule.h"
#include "modules/procedure_log/domain/entry_content.h"
#include "modules/procedure_log/domain/redevance_schedule.h"
#include "modules/procedure_log/domain/template_entry.h"

namespace tavrel::core::procedure_log {

// One procedure read from a backup: normalised and valid as stored.
struct BackupProcedure {
  crypto::Uuid id;
  EntryContent content;
  UtcTime created_at{};
  UtcTime updated_at{};
  friend bool operator==(const BackupProcedure&, const BackupProcedure&) = default;
};

// What a backup workbook holds, as the import merges it. Catalog references
// of the procedures and templates are ids of `catalog_items`. Plain value
// type.
struct BackupContents {
  std::optional<RedevanceSchedule> redevance;
  std::optional<EngagementSchedule> engagement;
  // The "catalog" sheet's items, then those made for references elsewhere.
  std::vector<CatalogEntry> catalog_items;
  std::vector<BackupProcedure> procedures;
  // Each with its id, name and creation time.
  std::vector<TemplateEntry> templates;
  std::set<std::uint32_t> favorite_chapters;
  // 0 to 365 days.
  std::optional<std::uint16_t> payment_delay_days;
  std::optional<BillingProfile> billing_profile;
  // The "created_at" setting, or the time the caller gave.
  UtcTime created_at{};
};

}  // namespace tavrel::core::procedure_log
