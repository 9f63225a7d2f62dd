#pragma once

#include <memory>

#include "foundation/time/clock.h"
#include "modules/procedure_log/application/backup/backup_records.h"
#include "modules/procedure_log/infrastructure/records/catalog_records.h"
#include "modules/procedure_log/infrastructure/records/favorite_chapter_records.h"
#include "modules/procedure_log/infrastructure/records/procedure_records.h"
#include "modules/procedure_log/infrastructure/records/profile_records.h"
#include "modules/procedure_log/infrastructure/records/template_records.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// The backup part of a session: the five record stores a backup reads, the
// clock that dates it and the fixed costs of new encrypted backups. Each
// backup operation takes it from the session's services and keeps it (and so
// the stores) until it returns.
// Thread rules: immutable once built; the stores have their own rules.
struct BackupService {
  std::shared_ptr<ProcedureRecords> procedures;
  std::shared_ptr<TemplateRecords> templates;
  std::shared_ptr<CatalogRecords> catalogs;
  std::shared_ptr<ProfileRecords> profile;
  std::shared_ptr<FavoriteChapterRecords> favorites;
  std::shared_ptr<const Clock> clock;
  Argon2Costs costs = kNewBackupCosts;
};

// The backup service over the stores and the clock of `services`, with the
// costs of new backups. Shares the handles; copies nothing else.
BackupService backup_service(const ProcedureLogServices& services);

}  // namespace tavrel::core::procedure_log
