/*
 * Builds the record stores by looking up their documents in the registry by position in
 * kProcedureLogDocuments, so the order of that list decides which store gets which document.
 */
#include "modules/procedure_log/infrastructure/records/procedure_log_stores.h"

namespace tavrel::core::procedure_log {

ProcedureLogStores open_procedure_log_documents(const DocumentRegistry& registry) {
  const auto& names = kProcedureLogDocuments;
  ProcedureLogStores stores;
  // Maintenance covers the first four documents, the same ones the procedure, template, catalog
  // and profile stores use; the favourites document is not among them.
  stores.maintenance = std::make_shared<DocumentMaintenance>(std::array<DocumentHandle, 4>{
      require_document(registry, names[0]), require_document(registry, names[1]),
      require_document(registry, names[2]), require_document(registry, names[3])});
  stores.procedures = make_procedure_records(require_document(registry, names[0]));
  stores.templates = make_template_records(require_document(registry, names[1]));
  stores.catalogs = make_catalog_records(require_document(registry, names[2]));
  stores.profile = make_profile_records(require_document(registry, names[3]));
  stores.favorites = make_favorite_chapter_records(require_document(registry, names[4]));
  return stores;
}

}  // namespace tavrel::core::procedure_log
