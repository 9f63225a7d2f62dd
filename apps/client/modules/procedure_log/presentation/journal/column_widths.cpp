/*
 * Works in two passes: the first adds up the base widths and the weights of the columns that may
 * grow, the second shares out the spare width, which is known only once that sum is complete.
 */
#include "client/modules/procedure_log/presentation/journal/column_widths.h"

#include <cmath>

namespace tavrel::client::journal {

ResolvedWidths resolveColumnWidths(const std::vector<ColumnSizing>& columns,
                                   const procedure_log::JournalTableLayout& layout,
                                   double available) {
  ResolvedWidths result;
  result.widths.reserve(columns.size());
  double natural = kRowPadding;
  int weights = 0;
  for (const ColumnSizing& sizing : columns) {
    const auto stored = layout.widthOf(sizing.column);
    const double base = stored.value_or(sizing.width);
    result.widths.push_back(base);
    natural += base;
    // A width the user chose never grows.
    if (!stored) weights += sizing.flex;
  }
  result.total = std::isfinite(available) ? std::max(available, natural) : natural;
  const double extra = std::max(0.0, result.total - natural);
  if (weights == 0 || extra == 0) return result;
  // Defaults of 100 with flex 1 and 200 with flex 3 in 424 pixels leave 100 spare, giving 125 and
  // 275.
  for (size_t i = 0; i < columns.size(); ++i) {
    if (layout.widthOf(columns[i].column)) continue;
    result.widths[i] += columns[i].flex * extra / weights;
  }
  return result;
}

}  // namespace tavrel::client::journal
