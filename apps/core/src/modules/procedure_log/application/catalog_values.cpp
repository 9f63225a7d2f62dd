#include "modules/procedure_log/application/catalog_values.h"

#include "modules/procedure_log/application/procedure_log_services.h"

namespace tavrel::core::procedure_log {

Expected<CatalogEntry, ProcedureLogError> ensure_catalog_value(
    const ProcedureLogServices& services, CatalogKind kind, std::string_view label,
    const std::optional<std::string>& code) {
  (void)services;
  (void)kind;
  (void)label;
  (void)code;
  return make_unexpected(ProcedureLogError(ProcedureLogError::Kind::kStorage));
}

}  // namespace tavrel::core::procedure_log
