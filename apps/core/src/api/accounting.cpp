#include "api/accounting.h"

#include <memory>
#include <utility>

#include "interop/core_state.h"
#include "interop/session.h"
#include "modules/procedure_log/application/accounting/accounting_services.h"
#include "modules/procedure_log/application/analytics/analytics_request.h"
#include "modules/procedure_log/application/export_tables/export_rendering.h"
#include "modules/procedure_log/application/procedure_log_services.h"

namespace tavrel::core::accounting {

Expected<procedure_log::AccountingReport, CoreError> accounting_report(
    const DateRange& range, procedure_log::AccountingGrouping grouping) {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  auto days = procedure_log::checked_report_range(range);
  if (!days) return make_unexpected(std::move(days).error());
  auto report = procedure_log::build_accounting_report(*(*session)->services, *days, grouping);
  if (!report) return make_unexpected(core_error_from_procedure_log(std::move(report).error()));
  return std::move(*report);
}

Expected<Bytes, CoreError> export_accounting(const DateRange& range,
                                             procedure_log::AccountingGrouping grouping,
                                             procedure_log::ExportFormat format,
                                             const procedure_log::AccountingContents& contents,
                                             const procedure_log::AccountingExportLabels& labels) {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  auto days = procedure_log::checked_report_range(range);
  if (!days) return make_unexpected(std::move(days).error());
  if (auto checked = procedure_log::check_accounting_export(labels, contents); !checked) {
    return make_unexpected(std::move(checked).error());
  }
  auto tables = procedure_log::build_accounting_export(*(*session)->services, *days, grouping,
                                                       contents, labels);
  if (!tables) return make_unexpected(core_error_from_procedure_log(std::move(tables).error()));
  auto bytes =
      procedure_log::render_export_tables(*tables, format == procedure_log::ExportFormat::xlsx,
                                          labels.decimal_separator, labels.date_format);
  if (!bytes) return make_unexpected(core_error(CoreErrorCode::internal, std::move(bytes).error()));
  return std::move(*bytes);
}

}  // namespace tavrel::core::accounting
