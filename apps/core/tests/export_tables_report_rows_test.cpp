// The rows that lay report figures out as export cells.
#include <gtest/gtest.h>

#include "entry_fixture.h"
#include "modules/procedure_log/application/export_tables/report_export_rows.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::id;
using testing::item;

// Lays shares, plain rows and catalog labels out as export cells and compares them whole, with a
// zero total, an empty label and ids that the catalog lacks.
TEST(ExportTablesReportRows, SharesLinesAndJoinedLabels) {
  std::vector<ExportRow> rows;
  // 3 out of 12 gives the ratio 0.25; with the total of 0 in the next call there is no share, so
  // its last cell is empty.
  share_row(rows, "Hernie", "", 3, 12);
  share_row(rows, "", "K40", 3, 0);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0],
            (ExportRow{cell::Text{"Hernie"}, cell::Empty{}, cell::Integer{3}, cell::Ratio{0.25}}));
  EXPECT_EQ(rows[1],
            (ExportRow{cell::Empty{}, cell::Text{"K40"}, cell::Integer{3}, cell::Empty{}}));

  // The first argument is the length of the row, label included: 2 keeps the label and the first
  // figure, 4 keeps all.
  EXPECT_EQ(text_row(2, "Interventions", cell::Integer{4}, cell::Integer{2}, cell::Ratio{1.0}),
            (ExportRow{cell::Text{"Interventions"}, cell::Integer{4}}));
  EXPECT_EQ(text_row(4, "", cell::Integer{4}, cell::Integer{2}, cell::Ratio{1.0}).size(), 4u);

  const CatalogIndex catalogs = index_catalog_items(
      {item(id(1), CatalogKind::tag, "Urgent"), item(id(2), CatalogKind::tag, "Revoir")});
  const std::vector<crypto::Uuid> known_and_unknown{id(1), id(9), id(2)};
  // An id without a catalog item leaves no gap between the separators; when no label is found the
  // result is nullopt, not an empty text.
  EXPECT_EQ(joined_catalog_labels(catalogs, known_and_unknown), "Urgent | Revoir");
  const std::vector<crypto::Uuid> unknown{id(9)};
  EXPECT_EQ(joined_catalog_labels(catalogs, unknown), std::nullopt);
  EXPECT_EQ(joined_catalog_labels(catalogs, {}), std::nullopt);
}

}  // namespace
}  // namespace tavrel::core::procedure_log
