// Export tables rendered as CSV text, and the sheet names of workbooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/procedure_log/application/export_tables/csv_rendering.h"
#include "modules/procedure_log/application/export_tables/export_rendering.h"
#include "modules/procedure_log/application/export_tables/sheet_names.h"
#include "modules/procedure_log/application/export_tables/workbook_rendering.h"

namespace tavrel::core::procedure_log {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

// Checks CSV fields, cell texts and whole CSV files against literal strings, then the sheet names
// and the refusals of workbooks. Most tests are a table of cases run by one loop, with the input
// or a case name printed on failure. Whole files go through render_export_tables, whose second
// argument chooses a workbook (true) or CSV (false). Its bytes are turned into a string here so
// that they compare with a literal.
std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A leading =, +, -, @, tab or carriage return gets an apostrophe, and a field with a semicolon, a
// quote or a line break is put in quotes. When both apply the apostrophe goes inside the quotes:
// -5;x becomes '-5;x and then "'-5;x". A sign further in, as in a=b, changes nothing.
TEST(ExportTablesCsvTest, EscapesFieldsSoNoFormulaIsRead) {
  struct Case {
    std::string text;
    std::string field;
  };
  const Case cases[] = {
      {"Dupont", "Dupont"},
      {"", ""},
      {"=SUM(A1)", "'=SUM(A1)"},
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+33 6 12", "'+33 6 12"},
      {"-5;x", "\"'-5;x\""},
      {"@cmd", "'@cmd"},
      {"\tindent", "'\tindent"},
      {"\rreturn", "\"'\rreturn\""},
      {"a=b", "a=b"},
      {"line\nbreak", "\"line\nbreak\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"a;b", "\"a;b\""},
      {"ends\r", "\"ends\r\""},
  };
  for (const Case& c : cases) EXPECT_EQ(escape_csv_field(c.text), c.field) << c.text;
}

// Amounts count hundredths, durations minutes, percents hundredths of a percent, and ratios are
// fractions of one. So Percent 1550 gives 15,5% and drops its trailing zero, while Ratio 1 keeps
// one decimal as 100,0%.
TEST(ExportTablesCsvTest, CellTexts) {
  struct Case {
    const char* name;
    ExportCell cell;
    std::string text;
  };
  // INT64_MIN has no positive counterpart in 64 bits, so negating it to print the sign apart would
  // overflow. Only the text cell goes through the formula escape: the number -5 keeps its bare
  // minus sign.
  const Case cases[] = {
      {"empty", cell::Empty{}, ""},
      {"negative integer, never escaped", cell::Integer{-5}, "-5"},
      {"integer", cell::Integer{1234567}, "1234567"},
      {"amount 0", cell::Amount{0}, "0,00"},
      {"amount 5", cell::Amount{5}, "0,05"},
      {"amount 7", cell::Amount{7}, "0,07"},
      {"amount -7", cell::Amount{-7}, "-0,07"},
      {"amount -150", cell::Amount{-150}, "-1,50"},
      {"amount 123456", cell::Amount{123456}, "1234,56"},
      {"amount, most negative", cell::Amount{INT64_MIN}, "-92233720368547758,08"},
      {"duration 0", cell::Duration{0}, "0:00"},
      {"duration 59", cell::Duration{59}, "0:59"},
      {"duration 60", cell::Duration{60}, "1:00"},
      {"duration 75", cell::Duration{75}, "1:15"},
      {"duration 1500", cell::Duration{1500}, "25:00"},
      {"ratio 0", cell::Ratio{0}, "0,0%"},
      {"ratio 1", cell::Ratio{1}, "100,0%"},
      {"ratio 0.1234", cell::Ratio{0.1234}, "12,3%"},
      {"percent 1500", cell::Percent{1500}, "15%"},
      {"percent 0", cell::Percent{0}, "0%"},
      {"percent 1550", cell::Percent{1550}, "15,5%"},
      {"percent 1525", cell::Percent{1525}, "15,25%"},
      {"percent 1505", cell::Percent{1505}, "15,05%"},
      {"percent 5", cell::Percent{5}, "0,05%"},
      {"date", cell::Date{year{2025} / month{3} / day{10}}, "2025-03-10"},
      {"date before 1900", cell::Date{year{1850} / month{1} / day{1}}, "1850-01-01"},
      {"true", cell::Boolean{true}, "true"},
      {"false", cell::Boolean{false}, "false"},
      {"text", cell::Text{"=x"}, "'=x"},
  };
  for (const Case& c : cases) EXPECT_EQ(csv_cell_text(c.cell, ","), c.text) << c.name;
  // The decimal separator comes from the caller, so a point must work as well as the comma used
  // above.
  EXPECT_EQ(csv_cell_text(cell::Amount{150}, "."), "1.50");
  EXPECT_EQ(format_percent(1250, "."), "12.5%");
}

TEST(ExportTablesCsvTest, RendersTheFirstTableOnly) {
  // The rows differ in length on purpose: the second has two cells for three columns and gets no
  // trailing separator, and the third has four, all of which are written. The column "-Total"
  // shows that headers are escaped like texts.
  ExportTable first{.title = "ignored",
                    .columns = {"Date", "Nom", "-Total"},
                    .rows = {{cell::Date{year{2025} / month{1} / day{15}}, cell::Text{"Dupont"},
                              cell::Amount{15000}},
                             {cell::Empty{}, cell::Text{"a;b"}},
                             {cell::Integer{1}, cell::Empty{}, cell::Empty{}, cell::Boolean{true}}},
                    .autofilter = true};
  ExportTable second{.title = "other", .columns = {"X"}, .rows = {{cell::Text{"never"}}}};
  const auto bytes = render_export_tables({first, second}, false, ",", "dd/mm/yyyy");
  ASSERT_TRUE(bytes);
  // The text starts with the UTF-8 byte order mark and each line ends with CR LF. The date stays
  // 2025-01-15 although dd/mm/yyyy was passed: that format does not reach the CSV.
  EXPECT_EQ(text_of(*bytes),
            "\xEF\xBB\xBF"
            "Date;Nom;'-Total\r\n"
            "2025-01-15;Dupont;150,00\r\n"
            ";\"a;b\"\r\n"
            "1;;;true\r\n");
  // No table gives a success with no bytes at all, not even the byte order mark; a table without
  // columns still gives the mark and an empty header line.
  const auto empty = render_export_tables({}, false, ",", "dd/mm/yyyy");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  const auto header_only = render_export_tables({ExportTable{}}, false, ",", "");
  ASSERT_TRUE(header_only);
  EXPECT_EQ(text_of(*header_only), "\xEF\xBB\xBF\r\n");
}

// Names hold at most 31 characters, counted as characters and not bytes. The cut comes before the
// trim: the first 31 characters of "Procédures réalisées en  2025  et autres" end with two spaces,
// which then go.
TEST(ExportTablesSheetNamesTest, NamesFromTitles) {
  struct Case {
    const char* name;
    std::vector<std::string> titles;
    std::vector<std::string> sheets;
  };
  // The first 31 characters end at "caractère", so the x and y added below are cut off and the two
  // titles collide. The second name keeps 27 characters to make room for the four of " (2)".
  const std::string forty = "Une liste de quarante caractères exacte";  // 39 characters
  const Case cases[] = {
      {"forbidden characters", {"Bilan: T1/T2"}, {"Bilan T1T2"}},
      {"all forbidden", {"*/:?[\\]"}, {"Export"}},
      {"apostrophes and spaces", {" '' ' "}, {"Export"}},
      {"spaces inside apostrophes", {"' a b '"}, {"a b"}},
      {"apostrophes around", {"'Actes'"}, {"Actes"}},
      {"empty", {""}, {"Export"}},
      {"same name, any case", {"Actes", "Actes", "ACTES"}, {"Actes", "Actes (2)", "ACTES (3)"}},
      {"Unicode case", {"Été", "ÉTÉ"}, {"Été", "ÉTÉ (2)"}},
      {"cut before trimming",
       {"Procédures réalisées en  2025  et autres"},
       {"Procédures réalisées en  2025"}},
      {"long duplicate",
       {forty + "x", forty + "y"},
       {"Une liste de quarante caractère", "Une liste de quarante carac (2)"}},
      {"a suffix that is taken", {"A (2)", "A", "a"}, {"A (2)", "A", "a (3)"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    // Each title is compared with the names already given, whatever their case, so the order
    // counts: "a" meets "A", finds "A (2)" taken as well and becomes "a (3)".
    for (const std::string& title : c.titles) names.push_back(unique_sheet_name(title, names));
    EXPECT_EQ(names, c.sheets) << c.name;
  }
}

TEST(ExportTablesWorkbookTest, RefusalsCarryTheWritersMessage) {
  struct Case {
    const char* name;
    ExportTable table;
  };
  // A sheet holds 16,384 columns, so 16,385 is the first count refused. The date in 1850 is
  // refused only here; as CSV it is written out.
  const Case cases[] = {
      {"a date in 1850",
       {.title = "Actes",
        .columns = {"Date"},
        .rows = {{cell::Date{year{1850} / month{1} / day{1}}}},
        .autofilter = false}},
      {"a column past the sheet",
       {.title = "Actes",
        .columns = std::vector<std::string>(16'385, "c"),
        .rows = {},
        .autofilter = false}},
      {"a control character in the title",
       {.title = "a\x01z", .columns = {"c"}, .rows = {}, .autofilter = false}},
  };
  for (const Case& c : cases) {
    const auto bytes = render_workbook({c.table}, "dd/mm/yyyy");
    ASSERT_FALSE(bytes) << c.name;
    EXPECT_FALSE(bytes.error().empty()) << c.name;
  }
  EXPECT_EQ(render_workbook({cases[0].table}, "dd/mm/yyyy").error(),
            "the date lies outside the years 1900 to 9999");
  // An empty list has no sheet to save.
  EXPECT_FALSE(render_export_tables({}, true, ",", "dd/mm/yyyy"));
}

TEST(ExportTablesWorkbookTest, CutsTextsAtACharacterBoundary) {
  // There is room for one more character below the limit of 32,767, so the first é stays and the
  // second goes. An é takes two bytes in UTF-8: a cut at 32,767 bytes would split it.
  const std::string long_text = std::string(32'766, 'a') + "éé";
  EXPECT_EQ(truncate_cell_text(long_text), std::string(32'766, 'a') + "é");
  EXPECT_EQ(truncate_cell_text("court"), "court");
}

}  // namespace
}  // namespace tavrel::core::procedure_log
