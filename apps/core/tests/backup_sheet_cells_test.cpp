// The sheet and cell layer of the backup reading: each cell reader over the
// cell forms other programs write, the header search of a sheet (row,
// order, extra and missing columns), and the joining of long-text pieces.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "modules/procedure_log/application/backup/backup_records.h"
#include "modules/procedure_log/application/backup/workbook_cell_readers.h"
#include "modules/procedure_log/application/backup/workbook_sheet_rows.h"
#include "modules/procedure_log/domain/calendar_date_text.h"
#include "xlsx/workbook_reader.h"
#include "xlsx/workbook_writer.h"

namespace tavrel::core::procedure_log {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

// The one column of the rows that row_of builds, so a cell reader asked for "value" gets the cell
// under test.
constexpr std::array<std::string_view, 1> kValue = {"value"};

// Wraps one cell as a data row of sheet "procedures" with row number 4. Those two and the column
// name are what a reader's error has to repeat, see kRowError.
SheetRow row_of(SheetCell cell) { return SheetRow{{std::move(cell)}, "procedures", kValue, 4}; }

sheet_cell::Text text(std::string value) { return {std::move(value)}; }
sheet_cell::Number number(double value) { return {value}; }

// Sheet, row number and column of row_of's cell. The reader's message names the place only; the
// refused content is not part of it.
const std::string kRowError = "procedures row 4: value";

// Folds a result into one string, "ok" or "error " plus its text, so that a table of cases can
// hold successes and failures in the same field. The value read is dropped.
template <typename T>
std::string outcome(const Expected<T, BackupError>& result) {
  if (!result) return "error " + result.error().text();
  return "ok";
}

// Amounts come back as whole cents. An empty cell is a successful read without a value, while a
// text of one space is an error.
TEST(BackupSheetCellsTest, Amounts) {
  struct Case {
    const char* name;
    SheetCell cell;
    std::optional<std::int64_t> cents;
    bool error;
  };
  // The limit is checked on the rounded cents: 1000000.004 gives 100000000.4, rounds to 100000000
  // and passes, while 1000000.01 gives 100000001 and is refused. A comma is read as the decimal
  // sign, so "12,5" is 1250 cents, but a space between digits is an error. 12.345 is 1234.5 cents
  // and goes up to 1235.
  const Case cases[] = {
      {"empty", sheet_cell::Empty{}, std::nullopt, false},
      {"one space", text(" "), std::nullopt, true},
      {"comma decimal", text("12,5"), 1250, false},
      {"grouped thousands", text("1 250,00"), std::nullopt, true},
      {"plus sign and exponent", text(" +1.5e2 "), 15000, false},
      {"negative", text("-1"), std::nullopt, true},
      {"spelled infinity", text("inf"), std::nullopt, true},
      {"rounds into the limit", number(1000000.004), 100000000, false},
      {"past the limit", number(1000000.01), std::nullopt, true},
      {"half away from zero", number(12.345), 1235, false},
      {"boolean", sheet_cell::Boolean{true}, std::nullopt, true},
  };
  for (const Case& c : cases) {
    const auto read = optional_amount_cell(row_of(c.cell), "value");
    if (c.error) {
      ASSERT_FALSE(read) << c.name;
      EXPECT_EQ(read.error().text(), kRowError) << c.name;
    } else {
      ASSERT_TRUE(read) << c.name << ": " << outcome(read);
      // Compares optionals, so the empty cell's nullopt has to match as "no value" and cannot pass
      // as 0 cents.
      EXPECT_EQ(*read, c.cents) << c.name;
    }
  }
}

// Reads each cell through three readers, since the same form may be fine for one and an error for
// another. "none" stands for a successful read without a value; the flag reader has no such result
// and takes an empty cell as false.
TEST(BackupSheetCellsTest, IntegersTextsAndFlags) {
  struct Case {
    const char* name;
    SheetCell cell;
    std::string integer;  // the value read, or "error"
    std::string text;
    std::string flag;
  };
  // The text reader keeps the spaces that the integer and flag readers ignore. A number cell of
  // 10^15 is refused as an integer, though a text may go down to -9223372036854775808, the lowest
  // 64-bit value. As text, a whole number is written with all its digits, so 1e21 does not turn
  // into exponent form. Of the numbers here only 1 and 0 are flags; 1.5 is an error, not true.
  const Case cases[] = {
      {"text +1 with spaces", text(" +1 "), "1", " +1 ", "error"},
      {"number 1.0", number(1.0), "1", "1", "true"},
      {"number 1.5", number(1.5), "error", "1.5", "error"},
      {"number 0", number(0), "0", "0", "false"},
      {"number 10^15", number(1e15), "error", "1000000000000000", "error"},
      {"large whole number", number(1e21), "error", "1000000000000000000000", "error"},
      {"lone sign", text("-"), "error", "-", "error"},
      {"past 64 bits", text("9223372036854775808"), "error", "9223372036854775808", "error"},
      {"most negative", text("-9223372036854775808"), "-9223372036854775808",
       "-9223372036854775808", "error"},
      {"TRUE in capitals", text(" TRUE "), "error", " TRUE ", "true"},
      {"boolean cell", sheet_cell::Boolean{false}, "error", "error", "false"},
      {"date cell", sheet_cell::Date{year{2023} / 3 / 15}, "error", "error", "error"},
      {"error value", sheet_cell::Other{}, "error", "error", "error"},
      {"empty", sheet_cell::Empty{}, "none", "none", "false"},
  };
  for (const Case& c : cases) {
    const SheetRow row = row_of(c.cell);
    const auto integer = optional_integer_cell(row, "value");
    // Two layers to unwrap: the outer one tells whether the read failed, the inner one whether the
    // cell held a value.
    EXPECT_EQ(!integer   ? "error"
              : *integer ? std::to_string(**integer)
                         : "none",
              c.integer)
        << c.name;
    const auto t = optional_text_cell(row, "value");
    EXPECT_EQ(!t ? "error" : *t ? **t : "none", c.text) << c.name;
    const auto flag = flag_cell(row, "value");
    EXPECT_EQ(!flag ? "error" : *flag ? "true" : "false", c.flag) << c.name;
    if (!integer) {
      EXPECT_EQ(integer.error().text(), kRowError) << c.name;
    }
  }
}

TEST(BackupSheetCellsTest, DatesAndTimestamps) {
  // Gives the date in year-month-day form, "none" for a cell without a value, or "error", so each
  // form below is checked in one line.
  const auto date = [](SheetCell cell) -> std::string {
    const auto read = optional_date_cell(row_of(std::move(cell)), "value");
    if (!read) return "error";
    return *read ? calendar_date_text(**read) : "none";
  };
  EXPECT_EQ(date(sheet_cell::Date{year{2023} / 3 / 15}), "2023-03-15");
  EXPECT_EQ(date(text(" 2024-01-05 ")), "2024-01-05");
  // A time after the date is dropped but must still be valid: hour 10 passes, hour 25 in the next
  // line makes the whole cell an error.
  EXPECT_EQ(date(text("2024-01-05T10:11:12.5")), "2024-01-05");
  EXPECT_EQ(date(text("2024-01-05T25:11:12")), "error");
  // Well formed, but February has no 30th day, so the pattern alone is not enough.
  EXPECT_EQ(date(text("2024-02-30")), "error");
  EXPECT_EQ(date(text("05/01/2024")), "error");
  // A number without a date format is no date.
  EXPECT_EQ(date(number(45000)), "error");

  // A failed read is recorded here and then returned as nullopt, so the comparison fails too,
  // without touching the value of a failed result.
  const auto stamp = [](SheetCell cell) -> std::optional<UtcTime> {
    const auto read = optional_timestamp_cell(row_of(std::move(cell)), "value");
    EXPECT_TRUE(read);
    return read ? *read : std::nullopt;
  };
  const UtcTime expected = UtcTime(std::chrono::sys_days{year{2025} / 3 / 14}) +
                           std::chrono::hours{9} + std::chrono::minutes{26} +
                           std::chrono::seconds{53} + std::chrono::milliseconds{589};
  EXPECT_EQ(stamp(text("2025-03-14T09:26:53.589Z")), expected);
  EXPECT_EQ(stamp(text(" 2025-03-14T11:26:53.589+02:00")), expected);
  EXPECT_EQ(stamp(text("2025-03-14T00:26:53.589-08:59")), expected - std::chrono::minutes{1});
  // A date cell has no time or zone and is read as midnight UTC.
  EXPECT_EQ(stamp(sheet_cell::Date{year{2025} / 3 / 14}),
            UtcTime(std::chrono::sys_days{year{2025} / 3 / 14}));
  // In turn: no time, no offset, a one-digit month, a point without digits after it, and an offset
  // without its colon. Unlike a date, a timestamp without an offset is refused.
  for (const char* bad : {"2025-03-14", "2025-03-14T09:26:53", "2025-3-14T09:26:53Z",
                          "2025-03-14T09:26:53.Z", "2025-03-14T09:26:53+0200"}) {
    EXPECT_FALSE(optional_timestamp_cell(row_of(text(bad)), "value")) << bad;
  }
}

TEST(BackupSheetCellsTest, IdsAndLines) {
  // Spaces around the id and capital letters are accepted; the id prints in lower case.
  const auto id = optional_id_cell(row_of(text(" 0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B ")), "value");
  ASSERT_TRUE(id && *id);
  EXPECT_EQ((*id)->to_string(), "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
  EXPECT_FALSE(optional_id_cell(row_of(text("0190a1b2")), "value"));
  // Each line is trimmed, blank lines are dropped, and the run of space, tab, space inside the
  // second line becomes one space, giving "b c".
  const auto lines = text_lines_cell(row_of(text("  a \n\n b \t c\n ")), "value");
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"a", "b c"}));
}

// In the order of the cells that part_row fills in.
constexpr std::array<std::string_view, 4> kPartColumns = {"owner_id", "field", "part", "text"};

// One piece of the notes of a fixed owner. The field name has spaces around it, so the join below
// also shows that they are ignored; the part number's cell form is left to the caller.
SheetRow part_row(std::uint32_t number, SheetCell part, std::string piece) {
  return SheetRow{{text("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"), text(" notes "), std::move(part),
                   text(std::move(piece))},
                  "text_parts",
                  kPartColumns,
                  number};
}

// The rows arrive as parts 2, 1, 1, with the first 1 written as text. Sorting by part while
// keeping sheet order among equals gives [1a][1b][2], appended to what the notes cell itself
// holds.
TEST(BackupSheetCellsTest, TextPartsJoinInPartOrderThenSheetOrder) {
  const std::vector<SheetRow> rows = {part_row(2, number(2), "[2]"), part_row(3, text("1"), "[1a]"),
                                      part_row(4, number(1), "[1b]")};
  const auto parts = collect_text_parts(rows);
  ASSERT_TRUE(parts) << parts.error().text();
  const auto owner = *crypto::Uuid::parse("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
  constexpr std::array<std::string_view, 1> kNotes = {"notes"};
  const SheetRow note{{text("cell")}, "procedures", kNotes, 2};
  const auto joined = long_text_cell(note, "notes", owner, *parts);
  ASSERT_TRUE(joined);
  EXPECT_EQ(*joined, "cell[1a][1b][2]");

  // A piece without a part number has no place in the order, so the whole collection fails and
  // names the row.
  const auto missing = collect_text_parts({part_row(7, sheet_cell::Empty{}, "x")});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "text_parts row 7: part");
}

// A sheet written by our writer with its header in row 3, columns reordered,
// an extra column, a duplicated name and a date cell.
xlsx::Bytes sheet_workbook(const std::vector<std::string>& header) {
  // The writer counts rows from 0 and the reader's row numbers from 1: the header at 2 is row 3,
  // the data at 3 and 5 are rows 4 and 6, and row 5 stays blank.
  xlsx::WorkbookWriter writer;
  // The date format is what makes the stored number come back as a date cell; a plain number is
  // refused as a date.
  const auto date = writer.add_format({.bold = false, .number_format = "dd/mm/yyyy"});
  EXPECT_TRUE(writer.add_sheet("procedures"));
  for (std::size_t c = 0; c < header.size(); ++c) EXPECT_TRUE(writer.write_text(2, c, header[c]));
  EXPECT_TRUE(writer.write_text(3, 0, "not an id"));
  EXPECT_TRUE(writer.write_date(3, 1, year{2023} / 3 / 15, date));
  EXPECT_TRUE(writer.write_text(3, 2, "first"));
  EXPECT_TRUE(writer.write_text(3, 3, "second"));
  EXPECT_TRUE(writer.write_text(3, 4, "extra"));
  EXPECT_TRUE(writer.write_text(5, 2, "later"));
  auto bytes = writer.save();
  EXPECT_TRUE(bytes);
  return bytes ? *bytes : xlsx::Bytes{};
}

TEST(BackupSheetCellsTest, SheetsFindTheirHeaderAndColumns) {
  constexpr std::array<std::string_view, 4> kColumns = {"id", "surgery_date", "notes", "tags"};
  // Under this header "first" falls in the id column and "not an id" in the leftmost notes column.
  const auto bytes = sheet_workbook({" notes ", "surgery_date", "id", "notes", "other"});
  auto workbook = xlsx::WorkbookReader::open(bytes);
  ASSERT_TRUE(workbook);
  BackupBudget budget;
  // The result has two layers: an error, or an optional that is empty when the workbook has no
  // such sheet. Cells come back in the order of kColumns, not in that of the sheet.
  auto rows = read_sheet_rows(*workbook, "procedures", kColumns, kNoRowCap, budget);
  ASSERT_TRUE(rows && *rows) << (rows ? "" : rows.error().text());
  ASSERT_EQ((*rows)->size(), 2u);
  const SheetRow& first = (**rows)[0];
  EXPECT_EQ(first.number, 4u);
  EXPECT_EQ(first.cells[0], SheetCell(text("first")));
  EXPECT_EQ(first.cells[1], SheetCell(sheet_cell::Date{year{2023} / 3 / 15}));
  // The leftmost "notes" wins; "tags" may be missing.
  EXPECT_EQ(first.cells[2], SheetCell(text("not an id")));
  EXPECT_EQ(first.cells[3], SheetCell(sheet_cell::Empty{}));
  // The blank row is skipped but still counted, so an error points to the row the user sees in the
  // sheet.
  EXPECT_EQ((**rows)[1].number, 6u);
  const auto error = optional_id_cell(first, "id");
  ASSERT_FALSE(error);
  EXPECT_EQ(error.error().text(), "procedures row 4: id");

  // Sheet names are matched with their case. A sheet that is not found is no error, only an empty
  // optional; a missing "notes" column, below, is one.
  EXPECT_FALSE(*read_sheet_rows(*workbook, "Procedures", kColumns, kNoRowCap, budget));
  const auto capital = sheet_workbook({"Notes", "surgery_date", "id"});
  auto other = xlsx::WorkbookReader::open(capital);
  ASSERT_TRUE(other);
  const auto missing = read_sheet_rows(*other, "procedures", kColumns, kNoRowCap, budget);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "procedures: missing column notes");
}

TEST(BackupSheetCellsTest, ASheetPastItsRowCapIsRefused) {
  // Three data rows under the header, then a fourth; a row with values only
  // in columns nobody asked for is no data row.
  constexpr std::array<std::string_view, 1> kColumns = {"notes"};
  // Row 2 of the sheet has a value only under "other"; the counted rows begin at row 3.
  const auto workbook_of = [](std::size_t data_rows) {
    xlsx::WorkbookWriter writer;
    EXPECT_TRUE(writer.add_sheet("procedures"));
    EXPECT_TRUE(writer.write_text(0, 0, "notes"));
    EXPECT_TRUE(writer.write_text(0, 1, "other"));
    EXPECT_TRUE(writer.write_text(1, 1, "not a data row"));
    for (std::size_t row = 1; row <= data_rows; ++row) {
      EXPECT_TRUE(writer.write_text(row + 1, 0, "row " + std::to_string(row)));
    }
    auto bytes = writer.save();
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : xlsx::Bytes{};
  };
  const auto three = std::make_optional(workbook_of(3));
  const auto four = std::make_optional(workbook_of(4));

  auto capped = xlsx::WorkbookReader::open(*three);
  ASSERT_TRUE(capped);
  BackupBudget budget;
  // The cap equals the number of data rows, so this passes only if the row under "other" is not
  // counted.
  const auto rows = read_sheet_rows(*capped, "procedures", kColumns, 3, budget);
  ASSERT_TRUE(rows && *rows) << (rows ? "" : rows.error().text());
  EXPECT_EQ((*rows)->size(), 3u);

  auto over = xlsx::WorkbookReader::open(*four);
  ASSERT_TRUE(over);
  // The fourth data row fails the whole read rather than being cut off. Running out of budgeted
  // rows gives the same text, as the next test shows.
  const auto refused = read_sheet_rows(*over, "procedures", kColumns, 3, budget);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind(), BackupError::Kind::kInvalidFile);
  EXPECT_EQ(refused.error().text(), "procedures: too many rows");
}

TEST(BackupSheetCellsTest, TheSheetsOfOneWorkbookShareOneBudget) {
  // Three data rows with the texts "row 1" to "row 3" (15 bytes), read
  // twice against one budget: the second read has what the first left.
  constexpr std::array<std::string_view, 1> kColumns = {"notes"};
  xlsx::WorkbookWriter writer;
  ASSERT_TRUE(writer.add_sheet("procedures"));
  ASSERT_TRUE(writer.write_text(0, 0, "notes"));
  for (std::size_t row = 1; row <= 3; ++row) {
    ASSERT_TRUE(writer.write_text(row, 0, "row " + std::to_string(row)));
  }
  const auto bytes = writer.save();
  ASSERT_TRUE(bytes);
  auto workbook = xlsx::WorkbookReader::open(*bytes);
  ASSERT_TRUE(workbook);
  const std::string too_much =
      "procedures: " + std::string(xlsx::read_failure_message(xlsx::ReadFailure::kTooLarge));

  struct Case {
    const char* name;
    BackupBudget budget;
    std::string first;
    std::string second;
  };
  // A budget is rows, then text bytes. Two reads take 3 + 3 rows and 15 + 15 bytes, so {6, 30} is
  // just enough; the header's own row and text are not charged. With {5, 30} the second read finds
  // 2 rows left for 3, and with {6, 29} it finds 14 bytes for 15.
  const Case cases[] = {
      {"the rows and texts of both reads exactly", {6, 30}, "ok", "ok"},
      {"a row short", {5, 30}, "ok", "error procedures: too many rows"},
      {"a byte short", {6, 29}, "ok", "error " + too_much},
      {"texts short of the first read", {6, 14}, "error " + too_much, "error " + too_much},
      {"no row at all",
       {0, 30},
       "error procedures: too many rows",
       "error procedures: too many rows"},
  };
  for (const Case& c : cases) {
    // Each read lowers the budget it is given, so every case works on its own copy, passed to both
    // reads.
    BackupBudget budget = c.budget;
    EXPECT_EQ(outcome(read_sheet_rows(*workbook, "procedures", kColumns, kNoRowCap, budget)),
              c.first)
        << c.name;
    EXPECT_EQ(outcome(read_sheet_rows(*workbook, "procedures", kColumns, kNoRowCap, budget)),
              c.second)
        << c.name;
  }
}

}  // namespace
}  // namespace tavrel::core::procedure_log
