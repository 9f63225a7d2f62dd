// The in-memory workbook writer: its refusals, the parts it writes and the
// fixed bytes of equal workbooks.
#include "xlsx/workbook_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "workbook_fixture.h"

namespace xlsx {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

// A small workbook: a bold header, a date, an amount, a text and a filter.
Bytes sample_workbook() {
  // Every step uses EXPECT rather than ASSERT, because ASSERT can only return from a void
  // function. A failed save yields empty Bytes, which the callers' own checks then reject.
  WorkbookWriter writer;
  const FormatId bold = writer.add_format({.bold = true, .number_format = ""});
  // The second format added. Its cells carry s="2" in the sheet XML, which
  // WritesInlineTextsAndTheSheetLayout looks for, so adding another format before it would break
  // that test.
  const FormatId date = writer.add_format({.bold = false, .number_format = "dd/mm/yyyy"});
  EXPECT_TRUE(writer.add_sheet("Actes"));
  // Rows and columns count from zero: (0, 1) is cell B1 and (1, 0) is A2.
  EXPECT_TRUE(writer.write_text(0, 0, "Date", bold));
  EXPECT_TRUE(writer.write_text(0, 1, "Patient", bold));
  EXPECT_TRUE(writer.write_date(1, 0, year{2025} / month{3} / day{10}, date));
  // The leading "=" would make this a formula if it were typed into a spreadsheet; here it must
  // stay text.
  EXPECT_TRUE(writer.write_text(1, 1, "=Dupont"));
  EXPECT_TRUE(writer.freeze_rows(1));
  // First row, first column, last row, last column: 0, 0, 1, 1 covers A1:B2.
  EXPECT_TRUE(writer.set_autofilter(0, 0, 1, 1));
  EXPECT_TRUE(writer.autofit_columns(420));
  auto bytes = writer.save();
  EXPECT_TRUE(bytes);
  return bytes ? *bytes : Bytes{};
}

// Runs each refusal on a fresh writer, so that no case depends on the one before it.
TEST(WorkbookWriterTest, RefusesWhatASheetCannotHold) {
  using Step = std::function<tavrel::Expected<void, WriterError>(WorkbookWriter&)>;
  struct Case {
    const char* name;
    Step step;
    WriterError error;
  };
  // The returned step runs long after this call has ended, so it captures the row, column and text
  // by copy.
  const auto text = [](std::uint64_t row, std::uint64_t column, std::string value) {
    return [=](WorkbookWriter& w) { return w.write_text(row, column, value); };
  };
  // The sizes sit one past what a sheet holds: 1,048,576 rows make 1,048,575 the last row index,
  // 16,384 columns make 16,383 the last column index, a name has at most 31 characters and a cell
  // 32,767. In the UTF-8 case, 0xC3 opens a two-byte sequence that "(" cannot continue. A chrono
  // date can hold 30 February without complaint, so the writer has to check it. Format 9 is
  // unknown because no format was added.
  const Case cases[] = {
      {"empty sheet name", [](WorkbookWriter& w) { return w.add_sheet(""); },
       WriterError::kSheetNameInvalid},
      {"32-character name", [](WorkbookWriter& w) { return w.add_sheet(std::string(32, 'a')); },
       WriterError::kSheetNameInvalid},
      {"forbidden character", [](WorkbookWriter& w) { return w.add_sheet("Bilan: T1"); },
       WriterError::kSheetNameInvalid},
      {"leading apostrophe", [](WorkbookWriter& w) { return w.add_sheet("'Bilan"); },
       WriterError::kSheetNameInvalid},
      {"control character", [](WorkbookWriter& w) { return w.add_sheet("a\tb"); },
       WriterError::kSheetNameInvalid},
      {"name taken, other case", [](WorkbookWriter& w) { return w.add_sheet("SHEET"); },
       WriterError::kSheetNameTaken},
      {"row past the sheet", text(1'048'576, 0, "x"), WriterError::kCellOutsideSheet},
      {"column past the sheet", text(0, 16'384, "x"), WriterError::kCellOutsideSheet},
      {"text too long", text(0, 0, std::string(32'768, 'a')), WriterError::kTextTooLong},
      {"text not UTF-8", text(0, 0, "\xC3("), WriterError::kTextNotUtf8},
      {"not a number", [](WorkbookWriter& w) { return w.write_number(0, 0, std::nan("")); },
       WriterError::kNumberNotFinite},
      {"year 1850",
       [](WorkbookWriter& w) { return w.write_date(0, 0, year{1850} / month{1} / day{1}, 0); },
       WriterError::kDateOutOfRange},
      {"year 10000",
       [](WorkbookWriter& w) { return w.write_date(0, 0, year{10000} / month{1} / day{1}, 0); },
       WriterError::kDateOutOfRange},
      {"30 February",
       [](WorkbookWriter& w) { return w.write_date(0, 0, year{2025} / month{2} / day{30}, 0); },
       WriterError::kDateInvalid},
      {"unknown format", [](WorkbookWriter& w) { return w.write_boolean(0, 0, true, 9); },
       WriterError::kFormatUnknown},
      {"filter ending before it starts",
       [](WorkbookWriter& w) { return w.set_autofilter(2, 0, 1, 0); },
       WriterError::kCellOutsideSheet},
  };
  for (const Case& c : cases) {
    WorkbookWriter writer;
    // The cell steps need an open sheet, or they would end in kNoSheet instead of the expected
    // error. The name is also the one that "SHEET" collides with.
    ASSERT_TRUE(writer.add_sheet("Sheet"));
    const auto result = c.step(writer);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), c.error) << c.name;
    EXPECT_FALSE(writer_error_message(result.error()).empty());
    // A refused cell leaves the sheet as it was: it still saves.
    EXPECT_TRUE(writer.save()) << c.name;
  }
}

// Checks through the finished XML that a refusal moves neither the write position nor the sheet's
// extent, which later writes both depend on.
TEST(WorkbookWriterTest, ARefusedTextLeavesNoTraceInItsRow) {
  WorkbookWriter writer;
  ASSERT_TRUE(writer.add_sheet("Sheet"));
  ASSERT_TRUE(writer.write_text(0, 0, "a"));
  // Refused in the open row, then in a row not yet begun: each leaves the
  // cell and its row free, and the sheet's XML whole.
  EXPECT_EQ(writer.write_text(0, 1, "\xC3(").error(), WriterError::kTextNotUtf8);
  // The same cell again: it would be kCellOutOfOrder had the refused text counted as written.
  ASSERT_TRUE(writer.write_text(0, 1, "b"));
  EXPECT_EQ(writer.write_text(1, 3, std::string(32'768, 'x')).error(), WriterError::kTextTooLong);
  // Column 0 lies left of the refused column 3, so this succeeds only if the refusal did not
  // advance within row 1.
  ASSERT_TRUE(writer.write_text(1, 0, "c"));
  auto bytes = writer.save();
  ASSERT_TRUE(bytes);
  const auto sheet = testing::read_part(*bytes, "xl/worksheets/sheet1.xml");
  ASSERT_TRUE(sheet);
  const std::string text(sheet->begin(), sheet->end());
  // The refused cell at (1, 3) is D2; had it been counted, the extent would read A1:D2.
  EXPECT_NE(text.find("<dimension ref=\"A1:B2\"/>"), std::string::npos) << text;
  const std::string t = "<is><t xml:space=\"preserve\">";
  // Matched in one piece from the opening to the closing sheetData tag, so that a stray cell, a
  // repeated row or an unclosed tag left by a refusal fails the test.
  EXPECT_NE(text.find("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\">" + t +
                      "a</t></is></c><c r=\"B1\" t=\"inlineStr\">" + t +
                      "b</t></is></c></row><row r=\"2\"><c r=\"A2\" t=\"inlineStr\">" + t +
                      "c</t></is></c></row></sheetData>"),
            std::string::npos)
      << text;
}

// Positions must strictly increase, by row and then by column, though gaps are allowed. After (0,
// 2), both the same cell and (0, 1) are refused; after (2, 0), row 1 is closed even though nothing
// was ever written to it.
TEST(WorkbookWriterTest, CellsComeRowByRowLeftToRight) {
  WorkbookWriter writer;
  ASSERT_TRUE(writer.add_sheet("Sheet"));
  ASSERT_TRUE(writer.write_number(0, 2, 1));
  EXPECT_EQ(writer.write_number(0, 2, 1).error(), WriterError::kCellOutOfOrder);
  EXPECT_EQ(writer.write_number(0, 1, 1).error(), WriterError::kCellOutOfOrder);
  ASSERT_TRUE(writer.write_number(2, 0, 1));
  EXPECT_EQ(writer.write_number(1, 5, 1).error(), WriterError::kCellOutOfOrder);
  // A new sheet starts again at the first row.
  ASSERT_TRUE(writer.add_sheet("Other"));
  EXPECT_TRUE(writer.write_number(0, 0, 1));
}

// A saved writer answers like one that never had a sheet: further saves and writes both give
// kNoSheet.
TEST(WorkbookWriterTest, AWorkbookNeedsASheetAndSavesOnce) {
  WorkbookWriter empty;
  EXPECT_EQ(empty.save().error(), WriterError::kNoSheet);
  EXPECT_EQ(empty.write_text(0, 0, "x").error(), WriterError::kNoSheet);
  WorkbookWriter writer;
  ASSERT_TRUE(writer.add_sheet("Sheet"));
  ASSERT_TRUE(writer.save());
  EXPECT_EQ(writer.save().error(), WriterError::kNoSheet);
  EXPECT_EQ(writer.write_text(0, 0, "x").error(), WriterError::kNoSheet);
}

TEST(WorkbookWriterTest, WritesInlineTextsAndTheSheetLayout) {
  const Bytes bytes = sample_workbook();
  const auto sheet = testing::read_part(bytes, "xl/worksheets/sheet1.xml");
  ASSERT_TRUE(sheet);
  // Inline texts, no shared-texts table.
  EXPECT_NE(sheet->find("<c r=\"B2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">=Dupont</t>"),
            std::string::npos)
      << *sheet;
  EXPECT_FALSE(testing::read_part(bytes, "xl/sharedStrings.xml"));
  // 2025-03-10 is serial 45726.
  EXPECT_NE(sheet->find("<c r=\"A2\" s=\"2\"><v>45726</v></c>"), std::string::npos) << *sheet;
  // One frozen row puts the split after row 1, so A2 is the first cell of the part that scrolls.
  EXPECT_NE(sheet->find("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                        "state=\"frozen\"/>"),
            std::string::npos);
  EXPECT_NE(sheet->find("<autoFilter ref=\"A1:B2\"/>"), std::string::npos);
  EXPECT_NE(sheet->find("<dimension ref=\"A1:B2\"/>"), std::string::npos);
  const auto workbook = testing::read_part(bytes, "xl/workbook.xml");
  ASSERT_TRUE(workbook);
  // The filter's range also appears in the workbook part as a defined name, with the sheet name
  // quoted and the references absolute.
  EXPECT_NE(workbook->find("'Actes'!$A$1:$B$2</definedName>"), std::string::npos);
}

TEST(WorkbookWriterTest, EveryEntryCarriesTheFixedTime) {
  const Bytes bytes = sample_workbook();
  zip_error_t error;
  zip_error_init(&error);
  // The zero means libzip does not free the buffer, so bytes must outlive the archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  // ZIP_CHECKCONS adds stricter consistency checks, so opening also tests the package's structure.
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  ASSERT_NE(archive, nullptr);
  const zip_int64_t entries = zip_get_num_entries(archive, 0);
  EXPECT_EQ(entries, 6);
  for (zip_int64_t i = 0; i < entries; ++i) {
    zip_stat_t stat;
    ASSERT_EQ(zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat), 0);
    EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE) << stat.name;
    // 1980-01-01 00:00 as the local time libzip converts the entry time to.
    const std::time_t time = stat.mtime;
    std::tm local{};
    localtime_r(&time, &local);
    // tm_year counts from 1900, so 80 is 1980; tm_yday 0 is 1 January, and zero minutes since
    // midnight is 00:00. Seconds are not compared.
    EXPECT_EQ(local.tm_year, 80) << stat.name;
    EXPECT_EQ(local.tm_yday, 0) << stat.name;
    EXPECT_EQ(local.tm_hour * 60 + local.tm_min, 0) << stat.name;
  }
  // Closes the archive without writing anything and releases its source too.
  zip_discard(archive);
  zip_error_fini(&error);
}

// The pause exceeds one two-second step, so a clock time stored in any entry would differ between
// the two packages.
TEST(WorkbookWriterTest, EqualWorkbooksGiveEqualBytesAtAnyTime) {
  const Bytes first = sample_workbook();
  // ZIP times have a resolution of two seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(sample_workbook(), first);
}

TEST(WorkbookWriterTest, OpensNoFile) {
  // With neither a writable temporary folder nor a writable working folder,
  // a workbook is still made.
  testing::TempDir dir;
  const auto readonly = dir.path() / "readonly";
  testing::fs::create_directories(readonly);
  // Read and execute without write: the folder can be entered and listed, as current_path and
  // is_empty need, but no file can be created in it.
  testing::fs::permissions(readonly,
                           testing::fs::perms::owner_read | testing::fs::perms::owner_exec);
  const auto cwd = testing::fs::current_path();
  const char* old_tmpdir = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the pointer getenv returned. From then on
  // old_tmpdir only tells whether the variable was set.
  const std::string saved_tmpdir = old_tmpdir ? old_tmpdir : "";
  setenv("TMPDIR", readonly.c_str(), 1);
  testing::fs::current_path(readonly);
  const Bytes bytes = sample_workbook();
  // The working folder and the environment belong to the whole process, so both are put back
  // before the checks and before other tests run.
  testing::fs::current_path(cwd);
  if (old_tmpdir) {
    setenv("TMPDIR", saved_tmpdir.c_str(), 1);
  } else {
    // A variable that was unset is removed again, since an empty TMPDIR is not the same as none.
    unsetenv("TMPDIR");
  }
  EXPECT_FALSE(bytes.empty());
  EXPECT_TRUE(testing::fs::is_empty(readonly));
}

}  // namespace
}  // namespace xlsx
