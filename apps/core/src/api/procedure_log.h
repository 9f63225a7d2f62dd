// The journal operations of the procedure_log module: reading, listing,
// saving, deleting and restoring procedures, the journal's facets and
// periods, the editor's drafts and the templates. Each one fails with
// notInitialized before the core is initialised, then with locked while no
// session is open; then every id text is parsed (invalidInput, before
// anything is read); then the service runs on the session's procedure-log
// services and its failure becomes one CoreError
// (core_error_from_procedure_log).
// Thread rules: any worker thread; several at a time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "expected/expected.h"
#include "foundation/bridge_date.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/procedure_input.h"
#include "modules/procedure_log/domain/procedure_query.h"
#include "modules/procedure_log/domain/procedure_record.h"
#include "modules/procedure_log/domain/procedure_template.h"

namespace tavrel::core::procedure_log_api {

using procedure_log::ColumnFacet;
using procedure_log::JournalColumn;
using procedure_log::ProcedureInput;
using procedure_log::ProcedureListing;
using procedure_log::ProcedureQuery;
using procedure_log::ProcedureRecord;
using procedure_log::ProcedureTemplate;
using procedure_log::TimeframePreset;

Expected<ProcedureInput, CoreError> blank_procedure();
Expected<void, CoreError> delete_procedure(const std::string& id);
Expected<void, CoreError> delete_template(const std::string& id);
Expected<std::optional<ProcedureInput>, CoreError> duplicate_last_procedure();
Expected<ProcedureInput, CoreError> duplicate_procedure(const std::string& id);
Expected<std::optional<ProcedureRecord>, CoreError> get_procedure(const std::string& id);
Expected<std::vector<ColumnFacet>, CoreError> list_procedure_facets(ProcedureQuery query,
                                                                    JournalColumn column);
Expected<ProcedureListing, CoreError> list_procedures(ProcedureQuery query);
Expected<std::vector<ProcedureTemplate>, CoreError> list_templates();
Expected<ProcedureInput, CoreError> procedure_from_template(const std::string& template_id);
Expected<DateRange, CoreError> resolve_timeframe(TimeframePreset preset);
Expected<ProcedureRecord, CoreError> restore_procedure(const std::string& id);
Expected<ProcedureRecord, CoreError> save_procedure(const std::string& id, ProcedureInput input);
Expected<ProcedureTemplate, CoreError> save_template_from_procedure(const std::string& name,
                                                                    ProcedureInput input);

}  // namespace tavrel::core::procedure_log_api
