/*
 * Gathers the handles an export needs from the session's services; the initialisers are
 * positional, so their order must follow the fields of ExportService.
 */
#include "modules/procedure_log/application/export/export_service.h"

#include "modules/procedure_log/application/procedure_log_services.h"

namespace tavrel::core::procedure_log {

ExportService export_service(const ProcedureLogServices& services, bool mobile_edition) {
  const ProcedureLogStores& stores = services.stores;
  return {stores.procedures,  stores.catalogs, stores.profile,
          services.reference, services.clock,  mobile_edition};
}

}  // namespace tavrel::core::procedure_log
