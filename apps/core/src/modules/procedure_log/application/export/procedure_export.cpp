/*
 * Turns a period and a choice of sections into file bytes, or into counts for the preview.
 * export_procedures settles the sections, reads entries, catalogs and billing profile, prices
 * through one shared context, collects the tables in section order and hands them to the renderer.
 * statistics_tables adds the read of the redevance only when statistics are asked for. Store
 * errors become kStorage, rendering errors kExportFileNotWritten, and the first failure ends the
 * export with no partial result.
 */
#include "modules/procedure_log/application/export/procedure_export.h"

#include <string>
#include <utility>
#include <vector>

#include "modules/procedure_log/application/analytics/period/calendar_periods.h"
#include "modules/procedure_log/application/analytics/report/analytics_report_builder.h"
#include "modules/procedure_log/application/export/procedure_export_tables.h"
#include "modules/procedure_log/application/export/statistics_tables.h"
#include "modules/procedure_log/application/export_tables/export_rendering.h"
#include "modules/procedure_log/application/export_tables/workbook_error_text.h"
#include "modules/procedure_log/application/procedure_pricing.h"
#include "modules/procedure_log/domain/catalog_index.h"
#include "xlsx/date_serial.h"

namespace tavrel::core::procedure_log {
namespace {

ProcedureLogError storage_failure(std::string text) {
  return ProcedureLogError::with_text(ProcedureLogError::Kind::kStorage, std::move(text));
}

ProcedureLogError not_written(std::string reason) {
  return ProcedureLogError::with_text(ProcedureLogError::Kind::kExportFileNotWritten,
                                      std::move(reason));
}

// Whether a workbook can hold both ends of `range` as dates.
bool workbook_holds(const DayRange& range) {
  return xlsx::date_serial(range.first).has_value() && xlsx::date_serial(range.last).has_value();
}

// The four statistics tables of `request`, over every stored procedure.
// The summary writes the period's ends and the comparison period's as dates,
// so a period a workbook cannot hold fails here as the rendering would,
// before a report is built over years it was never meant for.
Expected<std::vector<ExportTable>, ProcedureLogError> statistics_tables(
    const ExportService& service, const ProcedureExportRequest& request,
    std::span<const ProcedureEntry> entries, const PricingContext& context, CalendarDate today,
    const ExportLabelSlots& labels) {
  const std::optional<DayRange> other = comparison_range(request.range, request.comparison);
  // Without a comparison period only the requested range is checked.
  if (!workbook_holds(request.range) || (other && !workbook_holds(*other))) {
    return make_unexpected(not_written(workbook_error_text(xlsx::WriterError::kDateOutOfRange)));
  }
  auto redevance = service.profile->redevance();
  if (!redevance) return make_unexpected(storage_failure(std::move(redevance).error()));
  // Captures the context by reference, so the pricer must not be used once the context is gone.
  const EntryPricer pricer = [&context](const ProcedureEntry& entry) {
    return price_procedure(context, entry.content);
  };
  const AnalyticsCriteria criteria{{}, request.range, true, request.comparison};
  // The entries are passed unfiltered, as the criteria carry both the range and the comparison,
  // whose days may fall outside the requested range.
  const AnalyticsReport report =
      build_analytics_report(entries, context.catalogs, criteria, today,
                             AnalyticsPricing{pricer, *redevance, context.profile.has_value()});
  std::vector<ExportTable> tables;
  tables.push_back(build_summary_table(report, labels));
  tables.push_back(build_breakdown_table(report, labels));
  tables.push_back(build_durations_table(report.durations, labels));
  tables.push_back(build_trend_table(report, labels));
  return tables;
}

}  // namespace

Expected<ExportCounts, ProcedureLogError> export_preview(const ExportService& service,
                                                         const DayRange& range) {
  auto entries = service.procedures->all();
  if (!entries) return make_unexpected(storage_failure(std::move(entries).error()));
  // The first star unwraps the checked result, the second follows the handle to the entry list.
  return export_counts(**entries, range);
}

Expected<Bytes, ProcedureLogError> export_procedures(const ExportService& service,
                                                     const ProcedureExportRequest& request,
                                                     const ExportLabelSlots& labels) {
  if (service.mobile_edition) {
    return make_unexpected(ProcedureLogError(ProcedureLogError::Kind::kDesktopOnly));
  }
  // CSV ignores the section flags: the journal is forced on and the other two off, so a CSV
  // request with `journal` false still exports it and cannot reach the nothing-selected error
  // below.
  const bool journal = request.xlsx ? request.journal : true;
  const bool acts = request.xlsx && request.acts;
  const bool statistics = request.xlsx && request.statistics;
  if (!journal && !acts && !statistics) {
    return make_unexpected(ProcedureLogError(ProcedureLogError::Kind::kExportNothingSelected));
  }
  // Read once, so that the journal's follow-up statuses and the statistics use the same day even
  // when the export runs across midnight.
  const CalendarDate today = service.clock->today();

  auto entries = service.procedures->all();
  if (!entries) return make_unexpected(storage_failure(std::move(entries).error()));
  auto items = service.catalogs->all();
  if (!items) return make_unexpected(storage_failure(std::move(items).error()));
  const CatalogIndex catalogs = index_catalog_items(**items);
  auto profile = service.profile->billing_profile();
  if (!profile) return make_unexpected(storage_failure(std::move(profile).error()));
  const PricingContext context{catalogs, *service.reference, *profile};

  std::vector<ExportTable> tables;
  // A workbook with statistics alone skips this selection and pricing; the report gets its prices
  // through its own pricer.
  if (journal || acts) {
    auto selection = select_export_entries(**entries, request.range);
    // The pointers inside `priced` refer to the list held by `entries`, which therefore has to
    // stay in scope until the tables are built.
    const std::vector<PricedEntry> priced = price_entries(std::move(selection), context);
    if (journal) tables.push_back(build_journal_table(priced, catalogs, today, labels));
    if (acts) tables.push_back(build_acts_table(priced, catalogs, labels));
  }
  if (statistics) {
    auto more = statistics_tables(service, request, **entries, context, today, labels);
    if (!more) return make_unexpected(std::move(more).error());
    for (ExportTable& table : *more) tables.push_back(std::move(table));
  }

  // The decimal separator and the date format travel with the labels, in the last two slots, but
  // steer the renderer instead of filling a title or header.
  auto bytes = render_export_tables(tables, request.xlsx, labels[label_slot::kDecimalSeparator],
                                    labels[label_slot::kDateFormat]);
  if (!bytes) return make_unexpected(not_written(std::move(bytes).error()));
  return std::move(*bytes);
}

}  // namespace tavrel::core::procedure_log
