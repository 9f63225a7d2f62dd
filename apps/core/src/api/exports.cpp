/*
 * Checks the period of an export, then has the export service count its content or build the file
 * as bytes. Both operations share the same date check and the same service, which is set up anew
 * for each call with the session's services and the kind of device. The bytes go back to the
 * caller; nothing is written to disk here.
 */
#include "api/exports.h"

#include <optional>
#include <utility>

#include "api/session_services.h"
#include "interop/core_state.h"
#include "interop/platform_edition.h"
#include "modules/procedure_log/application/export/export_labels.h"
#include "modules/procedure_log/application/export/procedure_export.h"

namespace tavrel::core::exports {

using api::session_services;

namespace {

// The export service of the session, for the running device's edition.
procedure_log::ExportService service_of(const procedure_log::ProcedureLogServices& services) {
  // Without a core state the edition counts as not mobile; the null test must come first, since
  // the platform is read through the pointer.
  const CoreState* state = core_state();
  return procedure_log::export_service(services,
                                       state != nullptr && is_mobile_platform(state->platform));
}

// Both days real and in order; none otherwise.
std::optional<procedure_log::DayRange> checked_range(const DateRange& range) {
  const auto start = real_date(range.start);
  const auto end = real_date(range.end);
  // Equal days pass and give a period of one day: 5 March to 5 March is accepted, 5 March to 4
  // March is not. The null tests must precede the comparison, which reads both values.
  if (!start || !end || *end < *start) return std::nullopt;
  return procedure_log::DayRange{*start, *end};
}

}  // namespace

Expected<procedure_log::ExportCounts, CoreError> export_preview(const DateRange& range) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  const auto days = checked_range(range);
  if (!days) return make_unexpected(core_error(CoreErrorCode::invalidDate));
  auto counts = procedure_log::export_preview(service_of(**services), *days);
  if (!counts) return make_unexpected(core_error_from_procedure_log(std::move(counts).error()));
  return *counts;
}

Expected<Bytes, CoreError> export_procedures(const ExportOrder& order,
                                             std::vector<std::vector<std::string>> labels) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  const auto days = checked_range(order.range);
  if (!days) return make_unexpected(core_error(CoreErrorCode::invalidDate));
  // Runs after the date check, so an order with a bad period and bad labels reports invalidDate.
  // The label lists are consumed here.
  auto slots = procedure_log::convert_export_labels(std::move(labels));
  if (!slots) return make_unexpected(core_error(CoreErrorCode::invalidInput));
  // Filled by position, so the values must follow the field order of the request; two swapped
  // flags would compile and select the wrong sections.
  const procedure_log::ProcedureExportRequest request{
      *days, order.comparison, order.xlsx, order.journal, order.acts, order.statistics};
  auto bytes = procedure_log::export_procedures(service_of(**services), request, *slots);
  if (!bytes) return make_unexpected(core_error_from_procedure_log(std::move(bytes).error()));
  // The dereferenced result is an lvalue, so without the move the whole file would be copied.
  return std::move(*bytes);
}

}  // namespace tavrel::core::exports
