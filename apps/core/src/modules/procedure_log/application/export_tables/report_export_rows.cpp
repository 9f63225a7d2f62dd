/*
 * Builds the cells of report rows and joins catalog labels, turning empty texts into empty cells
 * so that the sheets treat missing labels alike.
 */
#include "modules/procedure_log/application/export_tables/report_export_rows.h"

#include <utility>

namespace tavrel::core::procedure_log {

namespace {

ExportCell text_or_empty(std::string_view text) {
  if (text.empty()) return cell::Empty{};
  return cell::Text{std::string(text)};
}

}  // namespace

void share_row(std::vector<ExportRow>& rows, std::string_view label, std::string_view second,
               std::int64_t count, std::int64_t total) {
  ExportCell share = cell::Empty{};
  // Both counts become doubles first, as an integer division would give 0 for any part smaller
  // than the whole.
  if (total >= 1) share = cell::Ratio{static_cast<double>(count) / static_cast<double>(total)};
  rows.push_back(
      {text_or_empty(label), text_or_empty(second), cell::Integer{count}, std::move(share)});
}

ExportRow text_row(std::size_t columns, std::string_view label, ExportCell second, ExportCell third,
                   ExportCell fourth) {
  ExportRow row{text_or_empty(label), std::move(second), std::move(third), std::move(fourth)};
  // Only ever shortens the row: a `columns` above 4 leaves the four cells without padding.
  if (columns <= 4) row.resize(columns);
  return row;
}

std::optional<std::string> joined_catalog_labels(const CatalogIndex& catalogs,
                                                 std::span<const crypto::Uuid> ids) {
  const std::vector<std::string> labels = catalog_labels(catalogs, ids);
  // Must come before front(); ids that yield no labels give no value rather than an empty text.
  if (labels.empty()) return std::nullopt;
  std::string joined = labels.front();
  for (std::size_t i = 1; i < labels.size(); ++i) {
    joined += kJoinedLabelSeparator;
    joined += labels[i];
  }
  return joined;
}

}  // namespace tavrel::core::procedure_log
