// A procedures export workbook read by openpyxl (an independent reader): the
// sheet names, dates as dates in the interface's format, the money, duration
// and ratio formats, and the statistics sheets with and without a comparison
// period.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "french_export_labels.h"
#include "modules/procedure_log/application/export/procedure_export.h"
#include "openpyxl_view.h"
#include "session_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

using nlohmann::json;

// Saves procedures through the services of a core fixture, exports them with French labels and
// reads the workbook back as JSON. Each sheet carries its name, frozen cell, filter and a flat
// list of cells, with rows and columns counted from 1 and the header in row 1. The first test
// picks cells of row 2 by column; the statistics test indexes each sheet by position and looks
// cells up through at and has, which accept a missing cell.
TEST(ExportWorkbookOracleTest, JournalAndActsSheets) {
  testing::CoreFixture core;
  ASSERT_TRUE(core.open());
  const ExportService service = export_service(*core.current()->services, false);
  ProcedureEntry entry;
  entry.id = crypto::Uuid(crypto::Uuid::Bytes{1});
  entry.content.surgery_date = std::chrono::year{2025} / 3 / 14;
  entry.content.last_name = "Lefèvre";
  entry.content.duration = 95;
  // Hundredths, which come back as 12.5 in column 15; the duration above is in minutes.
  entry.content.over_fee = 1250;
  ASSERT_TRUE(service.procedures->save(entry));

  // The fields go by position, so their order matters: the range, the comparison, then four flags.
  // These flags give the two sheets checked below, while true, false, false, true in the
  // statistics test gives the four statistics sheets.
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
  // AF is column 32, and row 2 is the one procedure saved.
  EXPECT_EQ(view[0]["filter"], "A1:AF2");
  std::map<int, json> row;
  for (const json& cell : view[0]["cells"]) {
    // A column without a cell gives a null value when it is looked up below, so the check fails
    // there instead of ending the test.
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

// The cells of one sheet by (row, column), each [row, column, type, value,
// format].
std::map<std::pair<int, int>, json> cells_of(const json& sheet) {
  std::map<std::pair<int, int>, json> cells;
  for (const json& cell : sheet["cells"]) cells[{cell[0].get<int>(), cell[1].get<int>()}] = cell;
  return cells;
}

using Cells = std::map<std::pair<int, int>, json>;

// The reference points into the map passed in, so that map must outlive it.
const json& at(const Cells& cells, int row, int column) {
  // One null for each field of a cell, so that reading [3] or [4] of a missing cell stays in range
  // and compares as null. It is static because a reference to it is returned.
  static const json kNone = json::array({nullptr, nullptr, nullptr, nullptr, nullptr});
  const auto found = cells.find({row, column});
  return found == cells.end() ? kNone : found->second;
}

bool has(const Cells& cells, int row, int column) { return cells.count({row, column}) > 0; }

int last_column(const json& sheet) {
  int last = 0;
  for (const json& cell : sheet["cells"]) last = std::max(last, cell[1].get<int>());
  return last;
}

TEST(ExportWorkbookOracleTest, StatisticsSheets) {
  testing::CoreFixture core;
  ASSERT_TRUE(core.open());
  const ExportService service = export_service(*core.current()->services, false);
  CatalogEntry arthroscopy;
  arthroscopy.id = crypto::Uuid(crypto::Uuid::Bytes{9});
  arthroscopy.kind = CatalogKind::surgeryType;
  arthroscopy.label = "Arthroscopie";
  ASSERT_TRUE(service.catalogs->save(arthroscopy));
  // ASSERT_TRUE returns from the function it stands in, so the lambda has to return nothing, and a
  // failed save ends only this call.
  const auto save = [&](std::uint8_t n, unsigned month, std::uint16_t minutes) {
    ProcedureEntry entry;
    entry.id = crypto::Uuid(crypto::Uuid::Bytes{n});
    entry.content.surgery_date = std::chrono::year{2025} / month / 10;
    entry.content.duration = minutes;
    entry.content.sex = Sex::female;
    entry.content.surgery_types = {{arthroscopy.id, std::nullopt}};
    ASSERT_TRUE(service.procedures->save(entry));
  };
  save(1, 2, 60);  // the comparison period
  save(2, 3, 90);
  save(3, 3, 30);

  // A lambda that returns a value cannot use ASSERT_TRUE. A failed export is recorded and gives a
  // null value, which the is_array check of the caller then stops on.
  const auto view_of = [&](Comparison comparison) {
    const ProcedureExportRequest request{
        {std::chrono::year{2025} / 3 / 1, std::chrono::year{2025} / 3 / 31},
        comparison,
        true,
        false,
        false,
        true};
    const auto bytes =
        export_procedures(service, request, *convert_export_labels(probe::french_export_labels()));
    EXPECT_TRUE(bytes);
    return bytes ? xlsx::testing::openpyxl_view(*bytes) : json();
  };

  const json compared = view_of(Comparison::previousPeriod);
  ASSERT_TRUE(compared.is_array());
  ASSERT_EQ(compared.size(), 4u);
  const std::vector<std::string> names = {"Synthèse", "Répartitions", "Durées", "Évolution"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(compared[i]["name"], names[i]);
    EXPECT_EQ(compared[i]["freeze"], "A2");
  }
  EXPECT_EQ(compared[0]["filter"], nullptr);
  EXPECT_EQ(compared[3]["filter"], nullptr);
  EXPECT_NE(compared[1]["filter"], nullptr);
  // The header and one row, since the procedures share a single surgery type.
  EXPECT_EQ(compared[2]["filter"], "A1:C2");

  auto summary = cells_of(compared[0]);
  EXPECT_EQ(last_column(compared[0]), 4);
  EXPECT_EQ(at(summary, 2, 2)[3], "2025-03-01T00:00:00");
  EXPECT_EQ(at(summary, 2, 2)[4], "dd/mm/yyyy");
  // The period before a whole March is the whole of February, 1 to 28, not the 31 days before 1
  // March.
  EXPECT_EQ(at(summary, 2, 3)[3], "2025-02-01T00:00:00");
  EXPECT_EQ(at(summary, 3, 3)[3], "2025-02-28T00:00:00");
  EXPECT_EQ(at(summary, 4, 1)[3], "Interventions");
  EXPECT_EQ(at(summary, 4, 2)[3], 2);
  EXPECT_EQ(at(summary, 4, 3)[3], 1);
  // The change against the other period: (2 - 1) / 1 = 1.0, shown as a percentage.
  EXPECT_EQ(at(summary, 4, 4)[3], 1.0);
  EXPECT_EQ(at(summary, 4, 4)[4], "0.0%");
  // Theatre time: 120 minutes, which openpyxl reads as a time span (in
  // seconds here).
  EXPECT_EQ(at(summary, 8, 2)[3], 120.0 * 60);
  EXPECT_EQ(at(summary, 8, 2)[4], "[h]:mm");
  EXPECT_EQ(at(summary, 16, 1)[3], "Taux de complications");

  auto durations = cells_of(compared[2]);
  EXPECT_EQ(at(durations, 1, 3)[3], "Interventions avec durée renseignée");
  EXPECT_EQ(at(durations, 2, 1)[3], "Arthroscopie");
  EXPECT_EQ(at(durations, 2, 2)[4], "[h]:mm");
  // Only the 90 and 30 minutes of March count here, not the February procedure.
  EXPECT_EQ(at(durations, 2, 3)[3], 2);

  // March by week from Monday 24 February, against February's weeks from
  // Monday 27 January: six rows, the first and last cut to the month.
  auto trend = cells_of(compared[3]);
  EXPECT_EQ(last_column(compared[3]), 8);
  // Six weeks below the header fill rows 2 to 7, so row 8 must be absent.
  EXPECT_TRUE(has(trend, 7, 1));
  EXPECT_FALSE(has(trend, 8, 1));
  // 1 March 2025 is a Saturday, so the first week keeps only two days; 31 March is a Monday, so
  // the last keeps one.
  EXPECT_EQ(at(trend, 2, 1)[3], "2025-03-01T00:00:00");
  EXPECT_EQ(at(trend, 2, 2)[3], "2025-03-02T00:00:00");
  EXPECT_EQ(at(trend, 4, 1)[3], "2025-03-10T00:00:00");
  EXPECT_EQ(at(trend, 4, 2)[3], "2025-03-16T00:00:00");
  EXPECT_EQ(at(trend, 4, 3)[3], 2);
  // Weeks are paired by rank: the third of February, 10 to 16, holds the procedure of 10 February.
  EXPECT_EQ(at(trend, 4, 6)[3], 1);
  EXPECT_EQ(at(trend, 7, 1)[3], "2025-03-31T00:00:00");
  EXPECT_EQ(at(trend, 7, 2)[3], "2025-03-31T00:00:00");

  const json alone = view_of(Comparison::none);
  ASSERT_TRUE(alone.is_array());
  ASSERT_EQ(alone.size(), 4u);
  // Without a comparison the summary drops from four columns to two, and the trend from eight to
  // five.
  EXPECT_EQ(last_column(alone[0]), 2);
  EXPECT_EQ(last_column(alone[3]), 5);
  auto breakdown = cells_of(alone[1]);
  // The row is searched for by its labels, so the loop could end without checking anything; the
  // flag proves that it was found.
  bool female = false;
  for (int r = 2; has(breakdown, r, 1); ++r) {
    if (at(breakdown, r, 1)[3] == "Sexe" && at(breakdown, r, 2)[3] == "Femme") {
      female = true;
      EXPECT_EQ(at(breakdown, r, 3)[3], 2);
      EXPECT_EQ(at(breakdown, r, 4)[3], 1.0);
      EXPECT_EQ(at(breakdown, r, 4)[4], "0.0%");
    }
  }
  EXPECT_TRUE(female);
}

}  // namespace
}  // namespace tavrel::core::procedure_log
