#pragma once

#include <vector>

#include "client/foundation/procedure_log/journal_table_layout.h"

// The pixel widths of the journal table's shown columns. Each column takes
// its stored width, else its default; the width the table has beyond the
// columns' sum and the rows' 24 pixels of padding goes to the columns that
// grow (a flex weight, and no stored width), shared by weight. A table
// narrower than its columns keeps their widths and scrolls sideways.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::journal {

// Left bar, left padding and right padding around every row's cells.
inline constexpr double kRowPadding = 24.0;

// What the widths need of a column's definition.
struct ColumnSizing {
  procedure_log::JournalTableColumn column;
  double width = 0;  // the default width
  int flex = 0;      // share of the spare width; 0 for a fixed column
};

struct ResolvedWidths {
  std::vector<double> widths;  // one per sizing, in the same order
  double total = 0;            // the whole table, padding included
};

// `available` may be infinite or NaN (an unconstrained parent): the table
// then takes its natural width.
ResolvedWidths resolveColumnWidths(const std::vector<ColumnSizing>& columns,
                                   const procedure_log::JournalTableLayout& layout,
                                   double available);

}  // namespace tavrel::client::journal
