// The journal operations of the procedure_log module as the bridge serves
// them; the core's own records cross unchanged.
#include "api/procedure_log.h"
#include "bridge_serve.h"

namespace tavrel::core::bridge::serve {

namespace api = procedure_log_api;

// The functions from here on add no checks of their own: ids go in as received, and an error from
// the core is returned as the result.
Expected<ProcedureInput, CoreError> blank_procedure() { return api::blank_procedure(); }
Expected<void, CoreError> delete_procedure(std::string&& id) { return api::delete_procedure(id); }
Expected<void, CoreError> delete_template(std::string&& id) { return api::delete_template(id); }
// Success can still be empty, so a caller has to test the result for an error first and then the
// optional for a value. get_procedure answers in the same way.
Expected<std::optional<ProcedureInput>, CoreError> duplicate_last_procedure() {
  return api::duplicate_last_procedure();
}
Expected<ProcedureInput, CoreError> duplicate_procedure(std::string&& id) {
  return api::duplicate_procedure(id);
}
Expected<std::optional<ProcedureRecord>, CoreError> get_procedure(std::string&& id) {
  return api::get_procedure(id);
}
// The query is moved on and must not be used after the call; the column is a separate argument and
// not part of the query.
Expected<std::vector<ColumnFacet>, CoreError> list_procedure_facets(ProcedureQuery&& query,
                                                                    JournalColumn column) {
  return api::list_procedure_facets(std::move(query), column);
}
Expected<ProcedureListing, CoreError> list_procedures(ProcedureQuery&& query) {
  return api::list_procedures(std::move(query));
}
Expected<std::vector<ProcedureTemplate>, CoreError> list_templates() {
  return api::list_templates();
}
Expected<ProcedureInput, CoreError> procedure_from_template(std::string&& template_id) {
  return api::procedure_from_template(template_id);
}
Expected<DateRange, CoreError> resolve_timeframe(TimeframePreset preset) {
  return api::resolve_timeframe(preset);
}
// Answers with the record, whereas delete_procedure reports success alone.
Expected<ProcedureRecord, CoreError> restore_procedure(std::string&& id) {
  return api::restore_procedure(id);
}
// The id is passed without a move, the input with one. The reply is the record as the core returns
// it, not an echo of the input.
Expected<ProcedureRecord, CoreError> save_procedure(std::string&& id, ProcedureInput&& input) {
  return api::save_procedure(id, std::move(input));
}
// Works from the input sent with the call and takes no procedure id, so nothing is looked up here
// by id.
Expected<ProcedureTemplate, CoreError> save_template_from_procedure(std::string&& name,
                                                                    ProcedureInput&& input) {
  return api::save_template_from_procedure(name, std::move(input));
}

}  // namespace tavrel::core::bridge::serve
