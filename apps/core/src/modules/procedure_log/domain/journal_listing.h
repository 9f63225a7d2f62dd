// The journal's two builders over the stored procedures: the listing (the
// rows of a query with the four quick-filter counters, sorted) and the
// facets of one column (its distinct values under the query, labelled and
// counted). Both run one lazy pass: the deletion mark, the period and the
// search are tested before a procedure is copied and priced, the column
// filters after. Pure functions over what the caller loaded; any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/domain/journal_query.h"
#include "modules/procedure_log/domain/journal_row.h"
#include "modules/procedure_log/domain/procedure_pricing.h"
#include "modules/procedure_log/domain/procedure_query.h"
#include "modules/procedure_log/domain/timeframe_range.h"

namespace tavrel::core::procedure_log {

// The lazy sequence of journal rows: the stored procedures, in stored order,
// that pass every condition of the criteria but the quick filter. Borrows
// the entries, the index, the pricer and the criteria for its lifetime.
class JournalRows {
 public:
  // `skip_column`: the filters of that column are left out (the facets of
  // that column). `search_text`: where the searched texts come from; null
  // makes each with searched_text.
  JournalRows(std::span<const ProcedureEntry> entries, const CatalogIndex& catalogs,
              const EntryPricer& pricer, const JournalCriteria& criteria, const CalendarDate& today,
              std::optional<JournalColumn> skip_column = std::nullopt,
              const SearchTextSource* search_text = nullptr);

  // The next row, or none past the last procedure.
  std::optional<JournalRow> next();

 private:
  std::span<const ProcedureEntry> entries_;
  std::size_t next_ = 0;
  const CatalogIndex& catalogs_;
  const EntryPricer& pricer_;
  const JournalCriteria& criteria_;
  const CalendarDate today_;
  const std::optional<JournalColumn> skip_column_;
  const SearchTextSource* const search_text_;
  std::vector<std::string> tokens_;
  std::optional<DayRange> period_;
};

// Whether `row` counts under `filter` at `today`: all always; missingFollowUp
// when overdue; pendingBilling when billing is pending and the surgery is
// today or earlier; pendingPayment when not paid and the surgery is today
// or earlier.
bool passes_quick_filter(const JournalRow& row, QuickFilter filter, const CalendarDate& today);

struct JournalListing {
  std::vector<JournalRow> rows;
  QuickFilterCounts counts;
};

// The rows of `criteria` in journal order, the counters taken over all rows
// before the quick filter. `search_text` as for JournalRows.
JournalListing build_procedure_listing(std::span<const ProcedureEntry> entries,
                                       const CatalogIndex& catalogs, const EntryPricer& pricer,
                                       const JournalCriteria& criteria, const CalendarDate& today,
                                       const SearchTextSource* search_text = nullptr);

// The facets of `column`: the values of the column's own filters first with
// count 0, then every value the rows that pass the other filters and the
// quick filter present, counted; labelled (codification: the item's code,
// else its label; other id columns: the display text), ids missing from the
// index dropped; ordered nothing-recorded last, then by enumeration value,
// then by folded label, then by position. `search_text` as for JournalRows.
std::vector<ColumnFacet> column_facets(std::span<const ProcedureEntry> entries,
                                       const CatalogIndex& catalogs, const EntryPricer& pricer,
                                       const JournalCriteria& criteria, JournalColumn column,
                                       const CalendarDate& today,
                                       const SearchTextSource* search_text = nullptr);

}  // namespace tavrel::core::procedure_log
