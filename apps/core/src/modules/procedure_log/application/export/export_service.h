#pragma once

#include <memory>

#include "foundation/time/clock.h"
#include "modules/procedure_log/application/ccam_reference.h"
#include "modules/procedure_log/infrastructure/records/catalog_records.h"
#include "modules/procedure_log/infrastructure/records/procedure_records.h"
#include "modules/procedure_log/infrastructure/records/profile_records.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// The export part of a session: the stores a procedures export reads, the
// nomenclature that prices it, the clock that gives today, and the edition of
// the running device (the phone edition makes no file). Each export operation
// takes it from the session's services and keeps it until it returns.
// Thread rules: immutable once built; the stores have their own rules.
struct ExportService {
  std::shared_ptr<ProcedureRecords> procedures;
  std::shared_ptr<CatalogRecords> catalogs;
  std::shared_ptr<ProfileRecords> profile;
  std::shared_ptr<CcamReference> reference;
  std::shared_ptr<const Clock> clock;
  bool mobile_edition = false;
};

// The export service over the stores, the reference holder and the clock of
// `services`, for the edition `mobile_edition`. Shares the handles.
ExportService export_service(const ProcedureLogServices& services, bool mobile_edition);

}  // namespace tavrel::core::procedure_log
