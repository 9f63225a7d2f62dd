/*
 * Gathers the handles a backup needs from the session's services.
 */
#include "modules/procedure_log/application/backup/backup_service.h"

#include "modules/procedure_log/application/procedure_log_services.h"

namespace tavrel::core::procedure_log {

BackupService backup_service(const ProcedureLogServices& services) {
  const ProcedureLogStores& stores = services.stores;
  // Filled by position, so the order must follow the members of BackupService.
  return {stores.procedures, stores.templates, stores.catalogs, stores.profile,
          stores.favorites,  services.clock,   kNewBackupCosts};
}

}  // namespace tavrel::core::procedure_log
