#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/procedure_record.h"

// The journal as the bridge carries it: the query with its column filters,
// the facets of one column and one journal page. Fields are in their frozen
// bridge order.
namespace tavrel::core::procedure_log {

// One value of a journal column: only the member that suits the column
// counts; that member absent (for `id`, also an empty text) stands for
// nothing recorded. Plain value type.
struct ColumnValue {
  // A catalog item id: pathology, surgery, laboratory, codification, tags.
  std::optional<std::string> id;
  std::optional<Laterality> laterality;
  // notRecorded means the same as absent.
  std::optional<FeeBracket> fee_bracket;
  std::optional<PaymentStatus> payment_status;
  std::optional<FollowUpStatus> follow_up;

  friend bool operator==(const ColumnValue&, const ColumnValue&) = default;
};

// The values accepted in one column. Plain value type.
struct ColumnFilter {
  JournalColumn column = JournalColumn::pathology;
  std::vector<ColumnValue> values;

  friend bool operator==(const ColumnFilter&, const ColumnFilter&) = default;
};

// Plain value type.
struct ProcedureQuery {
  std::string search;
  QuickFilter quick_filter = QuickFilter::all;
  SortField sort = SortField::surgeryDate;
  SortDirection direction = SortDirection::descending;
  // Absent: all dates.
  std::optional<TimeframePreset> timeframe;
  // All must pass.
  std::vector<ColumnFilter> filters;

  friend bool operator==(const ProcedureQuery&, const ProcedureQuery&) = default;
};

// One distinct value of a column under a query. Plain value type.
struct ColumnFacet {
  ColumnValue value;
  // The display text of an id value.
  std::optional<std::string> label;
  std::uint32_t count = 0;

  friend bool operator==(const ColumnFacet&, const ColumnFacet&) = default;
};

// How many procedures each quick filter would keep. Plain value type.
struct QuickFilterCounts {
  std::uint32_t all = 0;
  std::uint32_t missing_follow_up = 0;
  std::uint32_t pending_billing = 0;
  std::uint32_t pending_payment = 0;

  friend bool operator==(const QuickFilterCounts&, const QuickFilterCounts&) = default;
};

// One journal page: the rows in display order. Plain value type.
struct ProcedureListing {
  std::vector<ProcedureRecord> rows;
  QuickFilterCounts counts;

  friend bool operator==(const ProcedureListing&, const ProcedureListing&) = default;
};

}  // namespace tavrel::core::procedure_log
