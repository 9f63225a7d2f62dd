#include "api/procedure_log.h"

#include <utility>

#include "api/session_services.h"
#include "modules/procedure_log/application/draft_services.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/application/procedure_services.h"
#include "modules/procedure_log/domain/entry_input.h"
#include "modules/procedure_log/domain/journal_query.h"
#include "modules/procedure_log/domain/procedure_record_assembly.h"
#include "modules/procedure_log/domain/timeframe_range.h"

namespace tavrel::core::procedure_log_api {

using api::parse_id;
using api::session_services;

namespace {

using procedure_log::EntryContent;
using procedure_log::ProcedureView;

CoreError converted(procedure_log::ProcedureLogError&& error) {
  return core_error_from_procedure_log(std::move(error));
}

ProcedureRecord record_of(ProcedureView view) {
  return procedure_log::assemble_procedure_record(std::move(view.row), view.catalogs, view.today);
}

Expected<ProcedureRecord, CoreError> record_result(
    Expected<ProcedureView, procedure_log::ProcedureLogError> view) {
  if (!view) return make_unexpected(converted(std::move(view).error()));
  return record_of(std::move(*view));
}

Expected<ProcedureInput, CoreError> input_result(
    Expected<EntryContent, procedure_log::ProcedureLogError> draft) {
  if (!draft) return make_unexpected(converted(std::move(draft).error()));
  return procedure_log::entry_to_input(std::move(*draft));
}

ProcedureTemplate template_record(const procedure_log::TemplateEntry& entry) {
  return ProcedureTemplate{entry.id.to_string(), entry.name};
}

}  // namespace

Expected<ProcedureInput, CoreError> blank_procedure() {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return procedure_log::entry_to_input(procedure_log::blank_entry(**services));
}

Expected<void, CoreError> delete_procedure(const std::string& id) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto parsed = parse_id(id);
  if (!parsed) return make_unexpected(std::move(parsed).error());
  auto removed = procedure_log::remove_procedure(**services, *parsed);
  if (!removed) return make_unexpected(converted(std::move(removed).error()));
  return {};
}

Expected<void, CoreError> delete_template(const std::string& id) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto parsed = parse_id(id);
  if (!parsed) return make_unexpected(std::move(parsed).error());
  auto removed = procedure_log::remove_template(**services, *parsed);
  if (!removed) return make_unexpected(converted(std::move(removed).error()));
  return {};
}

Expected<std::optional<ProcedureInput>, CoreError> duplicate_last_procedure() {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto draft = procedure_log::copy_last_procedure(**services);
  if (!draft) return make_unexpected(converted(std::move(draft).error()));
  if (!*draft) return std::optional<ProcedureInput>();
  return std::optional<ProcedureInput>(procedure_log::entry_to_input(std::move(**draft)));
}

Expected<ProcedureInput, CoreError> duplicate_procedure(const std::string& id) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto parsed = parse_id(id);
  if (!parsed) return make_unexpected(std::move(parsed).error());
  return input_result(procedure_log::copy_procedure(**services, *parsed));
}

Expected<std::optional<ProcedureRecord>, CoreError> get_procedure(const std::string& id) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto parsed = parse_id(id);
  if (!parsed) return make_unexpected(std::move(parsed).error());
  auto view = procedure_log::fetch_procedure(**services, *parsed);
  if (!view) return make_unexpected(converted(std::move(view).error()));
  if (!*view) return std::optional<ProcedureRecord>();
  return std::optional<ProcedureRecord>(record_of(std::move(**view)));
}

Expected<std::vector<ColumnFacet>, CoreError> list_procedure_facets(ProcedureQuery query,
                                                                    JournalColumn column) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto criteria = procedure_log::parse_procedure_query(std::move(query));
  if (!criteria) return make_unexpected(std::move(criteria).error());
  auto facets = procedure_log::query_procedure_facets(**services, *criteria, column);
  if (!facets) return make_unexpected(converted(std::move(facets).error()));
  return std::move(*facets);
}

Expected<ProcedureListing, CoreError> list_procedures(ProcedureQuery query) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto criteria = procedure_log::parse_procedure_query(std::move(query));
  if (!criteria) return make_unexpected(std::move(criteria).error());
  auto page = procedure_log::query_procedures(**services, *criteria);
  if (!page) return make_unexpected(converted(std::move(page).error()));
  ProcedureListing listing;
  listing.counts = page->listing.counts;
  listing.rows.reserve(page->listing.rows.size());
  for (procedure_log::JournalRow& row : page->listing.rows) {
    listing.rows.push_back(
        procedure_log::assemble_procedure_record(std::move(row), page->catalogs, page->today));
  }
  return listing;
}

Expected<std::vector<ProcedureTemplate>, CoreError> list_templates() {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto templates = procedure_log::list_template_entries(**services);
  if (!templates) return make_unexpected(converted(std::move(templates).error()));
  std::vector<ProcedureTemplate> records;
  records.reserve(templates->size());
  for (const procedure_log::TemplateEntry& entry : *templates) {
    records.push_back(template_record(entry));
  }
  return records;
}

Expected<ProcedureInput, CoreError> procedure_from_template(const std::string& template_id) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto parsed = parse_id(template_id);
  if (!parsed) return make_unexpected(std::move(parsed).error());
  return input_result(procedure_log::draft_from_template(**services, *parsed));
}

Expected<DateRange, CoreError> resolve_timeframe(TimeframePreset preset) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  const auto range = procedure_log::timeframe_range(preset, (*services)->clock->today());
  return DateRange{bridge_date(range.first), bridge_date(range.last)};
}

Expected<ProcedureRecord, CoreError> restore_procedure(const std::string& id) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto parsed = parse_id(id);
  if (!parsed) return make_unexpected(std::move(parsed).error());
  return record_result(procedure_log::undelete_procedure(**services, *parsed));
}

Expected<ProcedureRecord, CoreError> save_procedure(const std::string& id, ProcedureInput input) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto parsed = parse_id(id);
  if (!parsed) return make_unexpected(std::move(parsed).error());
  auto content = procedure_log::input_to_entry(std::move(input));
  if (!content) return make_unexpected(std::move(content).error());
  return record_result(procedure_log::store_procedure(**services, *parsed, std::move(*content)));
}

Expected<ProcedureTemplate, CoreError> save_template_from_procedure(const std::string& name,
                                                                    ProcedureInput input) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto content = procedure_log::input_to_entry(std::move(input));
  if (!content) return make_unexpected(std::move(content).error());
  auto stored = procedure_log::template_from_procedure(**services, name, *content);
  if (!stored) return make_unexpected(converted(std::move(stored).error()));
  return template_record(*stored);
}

}  // namespace tavrel::core::procedure_log_api
