#pragma once

#include <memory>

#include "foundation/records/catalog_records.h"
#include "foundation/records/procedure_records.h"
#include "foundation/records/profile_records.h"
#include "modules/procedure_log/application/ccam_reference.h"
#include "modules/procedure_log/domain/clock.h"

namespace tavrel::core::procedure_log {

// The export part of a session: the stores a procedures export reads, the
// nomenclature that prices it, the clock that gives today, and the edition of
// the running device (the phone edition makes no file). Built once when the
// session opens.
// Thread rules: immutable once built; the stores have their own rules.
struct ExportService {
  std::shared_ptr<ProcedureRecords> procedures;
  std::shared_ptr<CatalogRecords> catalogs;
  std::shared_ptr<ProfileRecords> profile;
  std::shared_ptr<CcamReference> reference;
  std::shared_ptr<const Clock> clock;
  bool mobile_edition = false;
};

}  // namespace tavrel::core::procedure_log
