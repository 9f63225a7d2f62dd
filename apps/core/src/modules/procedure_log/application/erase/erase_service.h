#pragma once

#include <memory>

#include "expected/expected.h"
#include "modules/procedure_log/application/erase/erase_plan.h"
#include "modules/procedure_log/errors/procedure_log_error.h"
#include "modules/procedure_log/infrastructure/records/catalog_records.h"
#include "modules/procedure_log/infrastructure/records/document_maintenance.h"
#include "modules/procedure_log/infrastructure/records/procedure_records.h"
#include "modules/procedure_log/infrastructure/records/profile_records.h"
#include "modules/procedure_log/infrastructure/records/template_records.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// The erase part of a session: the four record stores an erase touches and
// the maintenance of their documents. Each call reads its own snapshot; the
// erase itself (after the PIN check, which is the caller's) removes in
// slices of at most 1000 records, then rebuilds every chosen document as a
// new generation without its history, so that the removed data leaves the
// store. A failure before the writes leaves everything as it was; a write
// failure keeps the slices before it and skips the rebuild.
// Thread rules: immutable once built; any worker thread.
struct EraseService {
  std::shared_ptr<ProcedureRecords> procedures;
  std::shared_ptr<TemplateRecords> templates;
  std::shared_ptr<CatalogRecords> catalogs;
  std::shared_ptr<ProfileRecords> profile;
  std::shared_ptr<DocumentMaintenance> maintenance;

  // Errors: storage with the store's text.
  Expected<DataInventory, ProcedureLogError> inventory() const;
  // Writes nothing. Errors: storage.
  Expected<EraseReport, ProcedureLogError> preview(const EraseScope& scope) const;
  // Errors: erased elsewhere when a chosen document is still taking in
  // another device's generation (nothing written); storage.
  Expected<EraseReport, ProcedureLogError> erase(const EraseScope& scope) const;
};

// Most records removed or saved by one store call.
inline constexpr std::size_t kEraseSliceRecords = 1000;

// The erase service over the stores of `services`; shares the handles.
EraseService erase_service(const ProcedureLogServices& services);

}  // namespace tavrel::core::procedure_log
