#include "modules/procedure_log/application/export/procedure_export.h"

#include <string>
#include <utility>
#include <vector>

#include "modules/procedure_log/application/export/procedure_export_tables.h"
#include "modules/procedure_log/application/export_tables/export_rendering.h"
#include "modules/procedure_log/domain/catalog_index.h"

namespace tavrel::core::procedure_log {
namespace {

constexpr std::string_view kStatisticsUnavailable = "the statistics tables are not available";

ProcedureLogError storage_failure(std::string text) {
  return ProcedureLogError::with_text(ProcedureLogError::Kind::kStorage, std::move(text));
}

ProcedureLogError not_written(std::string reason) {
  return ProcedureLogError::with_text(ProcedureLogError::Kind::kExportFileNotWritten,
                                      std::move(reason));
}

}  // namespace

Expected<ExportCounts, ProcedureLogError> export_preview(const ExportService& service,
                                                         const DayRange& range) {
  auto entries = service.procedures->all();
  if (!entries) return make_unexpected(storage_failure(std::move(entries).error()));
  return export_counts(**entries, range);
}

Expected<Bytes, ProcedureLogError> export_procedures(const ExportService& service,
                                                     const ProcedureExportRequest& request,
                                                     const ExportLabelSlots& labels) {
  if (service.mobile_edition) {
    return make_unexpected(ProcedureLogError(ProcedureLogError::Kind::kDesktopOnly));
  }
  const bool journal = request.xlsx ? request.journal : true;
  const bool acts = request.xlsx && request.acts;
  const bool statistics = request.xlsx && request.statistics;
  if (!journal && !acts && !statistics) {
    return make_unexpected(ProcedureLogError(ProcedureLogError::Kind::kExportNothingSelected));
  }
  const CalendarDate today = service.clock->today();

  auto entries = service.procedures->all();
  if (!entries) return make_unexpected(storage_failure(std::move(entries).error()));
  auto items = service.catalogs->all();
  if (!items) return make_unexpected(storage_failure(std::move(items).error()));
  const CatalogIndex catalogs = index_catalog_items(**items);

  std::vector<ExportTable> tables;
  if (journal || acts) {
    auto selection = select_export_entries(**entries, request.range);
    auto profile = service.profile->billing_profile();
    if (!profile) return make_unexpected(storage_failure(std::move(profile).error()));
    const PricingContext context{catalogs, *service.reference, *profile};
    const std::vector<PricedEntry> priced = price_entries(std::move(selection), context);
    if (journal) tables.push_back(build_journal_table(priced, catalogs, today, labels));
    if (acts) tables.push_back(build_acts_table(priced, catalogs, labels));
  }
  if (statistics) return make_unexpected(not_written(std::string(kStatisticsUnavailable)));

  auto bytes = render_export_tables(tables, request.xlsx, labels[label_slot::kDecimalSeparator],
                                    labels[label_slot::kDateFormat]);
  if (!bytes) return make_unexpected(not_written(std::move(bytes).error()));
  return std::move(*bytes);
}

}  // namespace tavrel::core::procedure_log
