// The record stores of a session, made over the five procedure-log
// documents of its registry.
#pragma once

#include <memory>

#include "foundation/documents/document_registry.h"
#include "modules/procedure_log/infrastructure/records/catalog_records.h"
#include "modules/procedure_log/infrastructure/records/document_maintenance.h"
#include "modules/procedure_log/infrastructure/records/favorite_chapter_records.h"
#include "modules/procedure_log/infrastructure/records/procedure_records.h"
#include "modules/procedure_log/infrastructure/records/profile_records.h"
#include "modules/procedure_log/infrastructure/records/template_records.h"

namespace tavrel::core::procedure_log {

// Six shared handles; the caching stores start with an empty cache.
struct ProcedureLogStores {
  std::shared_ptr<ProcedureRecords> procedures;
  std::shared_ptr<TemplateRecords> templates;
  std::shared_ptr<CatalogRecords> catalogs;
  std::shared_ptr<ProfileRecords> profile;
  std::shared_ptr<FavoriteChapterRecords> favorites;
  std::shared_ptr<DocumentMaintenance> maintenance;
};

// REQUIRES: the registry holds the five procedure-log documents (a missing
// one stops the process, as require_document does).
ProcedureLogStores open_procedure_log_documents(const DocumentRegistry& registry);

}  // namespace tavrel::core::procedure_log
