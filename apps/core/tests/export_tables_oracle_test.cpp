// Export tables rendered as workbooks, read by openpyxl (an independent
// reader): sheet names, typed cells with their formats, dates as dates, cut
// texts, the frozen header and the filters.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "modules/procedure_log/application/export_tables/export_rendering.h"
#include "openpyxl_view.h"

namespace tavrel::core::procedure_log {
namespace {

using nlohmann::json;
using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

// The cells of one sheet by their A1 reference.
std::map<std::string, json> cells_of(const json& sheet) {
  std::map<std::string, json> cells;
  for (const json& cell : sheet["cells"]) {
    const std::string ref = std::string(1, static_cast<char>('A' + cell[1].get<int>() - 1)) +
                            std::to_string(cell[0].get<int>());
    cells[ref] = cell;
  }
  return cells;
}

TEST(ExportTablesWorkbookOracleTest, TypedCellsAndFormats) {
  const ExportTable table{
      .title = "Actes",
      .columns = {"Date", "Texte", "Nombre", "Montant", "Durée", "Part", "Taux", "Soldé"},
      .rows = {{cell::Date{year{2025} / month{3} / day{10}}, cell::Text{"=Dupont"},
                cell::Integer{-5}, cell::Amount{1250}, cell::Duration{75}, cell::Ratio{0.125},
                cell::Percent{1550}, cell::Boolean{true}},
               {cell::Empty{}, cell::Text{std::string(40'000, 'n')}, cell::Empty{},
                cell::Amount{-7}}},
      .autofilter = true};
  const auto bytes = render_export_tables({table}, true, ",", "dd/mm/yyyy");
  ASSERT_TRUE(bytes) << bytes.error();
  const json view = xlsx::testing::openpyxl_view(*bytes);
  ASSERT_TRUE(view.is_array());
  ASSERT_EQ(view.size(), 1u);
  EXPECT_EQ(view[0]["freeze"], "A2");
  EXPECT_EQ(view[0]["filter"], "A1:H3");
  EXPECT_EQ(view[0]["bold"], json({"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1"}));
  auto cells = cells_of(view[0]);
  struct Expected {
    const char* ref;
    const char* type;
    json value;
    const char* format;
  };
  const Expected expected[] = {
      {"A2", "d", "2025-03-10T00:00:00", "dd/mm/yyyy"},
      {"B2", "s", "=Dupont", "General"},
      {"C2", "n", -5, "General"},
      {"D2", "n", 12.5, "#,##0.00 \"€\""},
      // openpyxl reads a duration as a time span, in seconds here.
      {"E2", "d", 75 * 60.0, "[h]:mm"},
      {"F2", "n", 0.125, "0.0%"},
      {"G2", "n", 0.155, "0.00%"},
      {"H2", "b", true, "General"},
      {"D3", "n", -0.07, "#,##0.00 \"€\""},
  };
  for (const Expected& e : expected) {
    ASSERT_TRUE(cells.count(e.ref)) << e.ref;
    EXPECT_EQ(cells[e.ref][2], e.type) << e.ref;
    EXPECT_EQ(cells[e.ref][3], e.value) << e.ref;
    EXPECT_EQ(cells[e.ref][4], e.format) << e.ref;
  }
  // Empty cells write nothing but keep their column.
  EXPECT_FALSE(cells.count("A3"));
  EXPECT_FALSE(cells.count("C3"));
  EXPECT_EQ(cells["B3"][3].get<std::string>(), std::string(32'767, 'n'));
  for (const auto& [letter, width] : view[0]["widths"].items()) {
    EXPECT_LE(width.get<double>(), 60.0) << letter;
  }
}

TEST(ExportTablesWorkbookOracleTest, SheetsHeadersAndFilters) {
  const std::vector<ExportTable> tables = {
      {.title = "Actes", .columns = {"a", "b", "c"}, .rows = {}, .autofilter = true},
      {.title = "Actes", .columns = {"a"}, .rows = {{cell::Integer{1}}}, .autofilter = false},
      {.title = "ACTES", .columns = {}, .rows = {}, .autofilter = true},
      {.title = "Bilan: T1/T2", .columns = {"x"}, .rows = {}, .autofilter = false},
  };
  const auto bytes = render_export_tables(tables, true, ",", "yyyy-mm-dd");
  ASSERT_TRUE(bytes) << bytes.error();
  const json view = xlsx::testing::openpyxl_view(*bytes);
  ASSERT_TRUE(view.is_array());
  ASSERT_EQ(view.size(), 4u);
  const char* names[] = {"Actes", "Actes (2)", "ACTES (3)", "Bilan T1T2"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(view[i]["name"], names[i]);
    EXPECT_EQ(view[i]["freeze"], "A2") << names[i];
  }
  // A table without rows still has its header and a filter over it alone;
  // none without the flag or without columns.
  EXPECT_EQ(view[0]["filter"], "A1:C1");
  EXPECT_EQ(cells_of(view[0]).size(), 3u);
  EXPECT_TRUE(view[1]["filter"].is_null());
  EXPECT_TRUE(view[2]["filter"].is_null());
}

}  // namespace
}  // namespace tavrel::core::procedure_log
