// A procedures export workbook read by openpyxl (an independent reader): the
// sheet names, dates as dates in the interface's format, and the money and
// duration formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "french_export_labels.h"
#include "modules/procedure_log/application/export/procedure_export.h"
#include "openpyxl_view.h"
#include "session_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

using nlohmann::json;

TEST(ExportWorkbookOracleTest, JournalAndActsSheets) {
  testing::CoreFixture core;
  ASSERT_TRUE(core.open());
  const ExportService service = export_service(*core.current()->services, false);
  ProcedureEntry entry;
  entry.id = crypto::Uuid(crypto::Uuid::Bytes{1});
  entry.content.surgery_date = std::chrono::year{2025} / 3 / 14;
  entry.content.last_name = "Lefèvre";
  entry.content.duration = 95;
  entry.content.over_fee = 1250;
  ASSERT_TRUE(service.procedures->save(entry));

  const ProcedureExportRequest request{
      {std::chrono::year{2025} / 1 / 1, std::chrono::year{2025} / 12 / 31},
      Comparison::none,
      true,
      true,
      true,
      false};
  const auto bytes =
      export_procedures(service, request, *convert_export_labels(probe::french_export_labels()));
  ASSERT_TRUE(bytes);
  const json view = xlsx::testing::openpyxl_view(*bytes);
  ASSERT_TRUE(view.is_array());
  ASSERT_EQ(view.size(), 2u);
  EXPECT_EQ(view[0]["name"], "Interventions");
  EXPECT_EQ(view[1]["name"], "Actes");
  EXPECT_EQ(view[0]["freeze"], "A2");
  EXPECT_EQ(view[0]["filter"], "A1:AF2");
  std::map<int, json> row;
  for (const json& cell : view[0]["cells"]) {
    if (cell[0] == 2) row[cell[1].get<int>()] = cell;
  }
  EXPECT_EQ(row[1][2], "d");
  EXPECT_EQ(row[1][3], "2025-03-14T00:00:00");
  EXPECT_EQ(row[1][4], "dd/mm/yyyy");
  EXPECT_EQ(row[2][3], "Lefèvre");
  EXPECT_EQ(row[11][4], "[h]:mm");
  EXPECT_EQ(row[15][3], 12.5);
  EXPECT_EQ(row[15][4], "#,##0.00 \"€\"");
}

}  // namespace
}  // namespace tavrel::core::procedure_log
