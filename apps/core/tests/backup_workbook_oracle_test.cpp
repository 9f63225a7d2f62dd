// Backup workbooks read by openpyxl (an independent reader): an empty
// logbook's seven sheets, and the cell kinds of a procedure row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/procedure_log/application/backup/backup_workbook_assembly.h"
#include "openpyxl_view.h"

namespace tavrel::core::procedure_log {
namespace {

using nlohmann::json;

TEST(BackupWorkbookOracleTest, EmptyLogbookHasSevenSheetsAndThreeSettings) {
  const auto bytes = assemble_backup_workbook(BackupSnapshot{});
  ASSERT_TRUE(bytes) << bytes.error().text();
  const json view = xlsx::testing::openpyxl_view(*bytes);
  ASSERT_TRUE(view.is_array());
  std::vector<std::string> names;
  for (const json& sheet : view) {
    names.push_back(sheet["name"]);
    EXPECT_EQ(sheet["freeze"], "A2") << sheet["name"];
    EXPECT_EQ(sheet["filter"].is_string(), sheet["name"] != "backup") << sheet["name"];
  }
  EXPECT_EQ(names, (std::vector<std::string>{"backup", "catalog", "procedures", "procedure_acts",
                                             "procedure_payments", "templates", "template_acts"}));
  // Two header cells, then three rows of two.
  ASSERT_EQ(view[0]["cells"].size(), 8u);
  // Each cell is an array of row, column, kind and value, listed row by row. With two cells a row,
  // the version's value sits at index 5, after the header (0 and 1), the format (2 and 3) and the
  // version's name (4).
  EXPECT_EQ(view[0]["cells"][2][3], "format");
  EXPECT_EQ(view[0]["cells"][3][3], "orvane_backup");
  EXPECT_EQ(view[0]["cells"][5][3], 1);
  EXPECT_EQ(view[0]["cells"][6][3], "created_at");
  // A default snapshot leaves its creation time at the clock's zero, hence the epoch.
  EXPECT_EQ(view[0]["cells"][7][3], "1970-01-01T00:00:00.000Z");
}

TEST(BackupWorkbookOracleTest, ProcedureCellsKeepTheirKinds) {
  BackupSnapshot snapshot;
  SnapshotProcedure p;
  p.surgery_date = std::chrono::year{2025} / 3 / 1;
  p.entry.content.over_fee = 1250;
  p.entry.content.duration = 45;
  p.entry.content.emergency = true;
  p.entry.content.notes = "a\r\nb";
  snapshot.procedures = {p};
  const auto bytes = assemble_backup_workbook(snapshot);
  ASSERT_TRUE(bytes) << bytes.error().text();
  const json view = xlsx::testing::openpyxl_view(*bytes);
  ASSERT_TRUE(view.is_array());
  // Keyed by the sheet's column number, which counts from 1: the fee, at index 13 of the table's
  // columns, is column 14 here, and its 1250 cents read back as 12.5.
  std::map<int, json> row;
  for (const json& cell : view[2]["cells"]) {
    // Row 1 holds the headers, so the one procedure is row 2.
    if (cell[0] == 2) row[cell[1].get<int>()] = cell;
  }
  EXPECT_EQ(row[2][2], "s");  // the date is text
  EXPECT_EQ(row[2][3], "2025-03-01");
  EXPECT_EQ(row[13][3], 45);
  EXPECT_EQ(row[14][2], "n");
  EXPECT_EQ(row[14][3], 12.5);
  EXPECT_EQ(row[16][2], "b");
  // An XML parser turns a literal carriage return and line feed into a single line feed, so the
  // pair comes back whole only if the writer escaped the return.
  EXPECT_EQ(row[21][3], "a\r\nb");
  EXPECT_EQ(row.count(17), 0u);  // no over-fee reason: no cell
}

}  // namespace
}  // namespace tavrel::core::procedure_log
