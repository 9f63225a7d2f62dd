// What the writer makes, read by openpyxl (an independent reader): texts
// byte for byte, typed cells, formats, dates, the frozen header, filters and
// column widths.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "openpyxl_view.h"
#include "xlsx/workbook_writer.h"

namespace xlsx {
namespace {

using nlohmann::json;
using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

// Texts a plain XML writer would lose or break.
const std::vector<std::string>& tricky_texts() {
  // Static, so the list is built once and the returned reference stays valid across the calls that
  // index into it. The control text gives its length, 7 letters and 3 control bytes, and the last
  // entry has 32,767 characters, the most a spreadsheet cell can hold.
  static const std::vector<std::string> texts = {
      "  leading and trailing  ",
      "line\nbreak",
      "carriage\rreturn",
      "windows\r\nline",
      std::string("control\x01\x02\x1F", 10),
      "_x0041_ literally",
      "a & b < c > d \"quoted\" 'single'",
      "accents éèà and emoji \xF0\x9F\x98\x80",
      "\t tab first",
      std::string(32'767, 'n'),
  };
  return texts;
}

json read_back(const Bytes& bytes) {
  const json view = testing::openpyxl_view(bytes);
  // ASSERT_TRUE cannot be used in a function that returns a value. After a failed read the null
  // view has size 0, so the size assertions in the callers stop the test.
  EXPECT_TRUE(view.is_array()) << "openpyxl could not read the workbook";
  return view;
}

TEST(OpenpyxlOracleTest, TextsComeBackByteForByte) {
  WorkbookWriter writer;
  ASSERT_TRUE(writer.add_sheet("Texts"));
  for (std::size_t i = 0; i < tricky_texts().size(); ++i) {
    // One text a row, all in the first column, so cell i of the view belongs to text i.
    ASSERT_TRUE(writer.write_text(i, 0, tricky_texts()[i]));
  }
  auto bytes = writer.save();
  ASSERT_TRUE(bytes);
  const json view = read_back(*bytes);
  // The sizes are asserted before indexing, because reading past the end of a const JSON array is
  // undefined.
  ASSERT_EQ(view.size(), 1u);
  const json& cells = view[0]["cells"];
  ASSERT_EQ(cells.size(), tricky_texts().size());
  for (std::size_t i = 0; i < tricky_texts().size(); ++i) {
    // A cell in the view is an array: row and column counted from 1, then type, value and number
    // format.
    EXPECT_EQ(cells[i][2], "s");
    EXPECT_EQ(cells[i][3].get<std::string>(), tricky_texts()[i]) << "row " << i + 1;
  }
}

TEST(OpenpyxlOracleTest, TypedCellsFormatsAndLayout) {
  WorkbookWriter writer;
  const FormatId header = writer.add_format({.bold = true, .number_format = ""});
  const FormatId date = writer.add_format({.bold = false, .number_format = "dd/mm/yyyy"});
  const FormatId amount = writer.add_format({.bold = false, .number_format = "#,##0.00 \"€\""});
  const FormatId duration = writer.add_format({.bold = false, .number_format = "[h]:mm"});
  const FormatId percent = writer.add_format({.bold = false, .number_format = "0.00%"});
  ASSERT_TRUE(writer.add_sheet("Récapitulatif"));
  const std::vector<std::string> headers = {"Date", "Montant", "Durée", "Taux", "Nombre", "Soldé"};
  for (std::size_t c = 0; c < headers.size(); ++c)
    ASSERT_TRUE(writer.write_text(0, c, headers[c], header));
  // Both sides of the missing 29 February 1900, a real leap day, and the last date a serial can
  // express.
  const std::chrono::year_month_day dates[] = {
      year{1900} / month{1} / day{1}, year{1900} / month{2} / day{28},
      year{1900} / month{3} / day{1}, year{2024} / month{2} / day{29},
      year{9999} / month{12} / day{31}};
  // Row 0 holds the headers, so date r goes to row r + 1. The other columns are filled in the same
  // pass, which keeps the writes in order down the rows and from left to right.
  for (std::size_t r = 0; r < std::size(dates); ++r) {
    ASSERT_TRUE(writer.write_date(r + 1, 0, dates[r], date));
    if (r == 0) {
      ASSERT_TRUE(writer.write_number(1, 1, 12.5, amount));
      // Durations are stored as fractions of a day: 75 of 1440 minutes is about 0.052, shown as
      // 1:15.
      ASSERT_TRUE(writer.write_number(1, 2, 75.0 / 1440, duration));
      ASSERT_TRUE(writer.write_number(1, 3, 0.155, percent));
      ASSERT_TRUE(writer.write_number(1, 4, -5));
      ASSERT_TRUE(writer.write_boolean(1, 5, true));
    } else if (r == 1) {
      ASSERT_TRUE(writer.write_boolean(2, 5, false));
    } else if (r == 2) {
      // Far wider than the cap given to autofit_columns below, so that column B has to hit it.
      ASSERT_TRUE(writer.write_text(3, 1, std::string(500, 'w')));
    }
  }
  ASSERT_TRUE(writer.freeze_rows(1));
  // Zero-based corners, both included: rows 0 to 5 and columns 0 to 5 come back as A1:F6.
  ASSERT_TRUE(writer.set_autofilter(0, 0, 5, 5));
  ASSERT_TRUE(writer.autofit_columns(420));
  // From here on the calls apply to the new sheet. It gets a frozen row but no filter, which shows
  // that the first sheet's filter does not carry over.
  ASSERT_TRUE(writer.add_sheet("Détail"));
  ASSERT_TRUE(writer.write_text(0, 0, "Seul", header));
  ASSERT_TRUE(writer.freeze_rows(1));
  auto bytes = writer.save();
  ASSERT_TRUE(bytes);
  const json view = read_back(*bytes);
  ASSERT_EQ(view.size(), 2u);
  const json& summary = view[0];
  EXPECT_EQ(summary["name"], "Récapitulatif");
  // A frozen pane is named by the first cell that still scrolls, so one frozen row reads as A2.
  EXPECT_EQ(summary["freeze"], "A2");
  EXPECT_EQ(summary["filter"], "A1:F6");
  EXPECT_EQ(summary["bold"], json({"A1", "B1", "C1", "D1", "E1", "F1"}));
  EXPECT_EQ(view[1]["name"], "Détail");
  EXPECT_EQ(view[1]["freeze"], "A2");
  EXPECT_TRUE(view[1]["filter"].is_null());

  std::map<std::string, json> by_cell;
  for (const json& cell : summary["cells"]) {
    // One letter is enough for the column, as the sheet stops at F.
    const std::string ref = std::string(1, static_cast<char>('A' + cell[1].get<int>() - 1)) +
                            std::to_string(cell[0].get<int>());
    by_cell[ref] = cell;
  }
  const char* iso_dates[] = {"1900-01-01T00:00:00", "1900-02-28T00:00:00", "1900-03-01T00:00:00",
                             "2024-02-29T00:00:00", "9999-12-31T00:00:00"};
  for (std::size_t r = 0; r < std::size(iso_dates); ++r) {
    // Date r sits in sheet row r + 2: one for the header, one because rows count from 1 here.
    const json& cell = by_cell["A" + std::to_string(r + 2)];
    EXPECT_EQ(cell[2], "d");
    EXPECT_EQ(cell[3], iso_dates[r]);
    EXPECT_EQ(cell[4], "dd/mm/yyyy");
  }
  // A cell missing from the view would enter the map as null, so its comparisons fail instead of
  // being skipped.
  EXPECT_EQ(by_cell["B2"][3], 12.5);
  EXPECT_EQ(by_cell["B2"][4], "#,##0.00 \"€\"");
  EXPECT_EQ(by_cell["C2"][3], 75 * 60.0);  // a duration of 1:15
  EXPECT_EQ(by_cell["C2"][4], "[h]:mm");
  EXPECT_EQ(by_cell["D2"][3], 0.155);
  EXPECT_EQ(by_cell["D2"][4], "0.00%");
  EXPECT_EQ(by_cell["E2"][3], -5);
  EXPECT_EQ(by_cell["F2"][2], "b");
  EXPECT_EQ(by_cell["F2"][3], true);
  EXPECT_EQ(by_cell["F3"][3], false);
  // Widths follow the contents, the 500-character text capped at 420 pixels.
  const json& widths = summary["widths"];
  ASSERT_TRUE(widths.contains("B"));
  EXPECT_LE(widths["B"].get<double>(), 60.0);
  // The lower bound shows that the long text did widen the column to near the cap. 420 pixels over
  // 60 width units makes 7 pixels a unit.
  EXPECT_GE(widths["B"].get<double>(), 55.0);
  for (const auto& [letter, width] : widths.items()) {
    EXPECT_LE(width.get<double>(), 60.0) << letter;
    EXPECT_GT(width.get<double>(), 4.0) << letter;
  }
}

}  // namespace
}  // namespace xlsx
