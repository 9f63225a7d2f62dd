// The bounded workbook reader: what the writer makes comes back cell for
// cell, and workbooks of other programs (shared texts, formulas, errors,
// ISO dates, cells without references) are read as they mean.
#include "xlsx/workbook_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_builder.h"
#include "xlsx/date_serial.h"
#include "xlsx/workbook_writer.h"

namespace xlsx {
namespace {

using Kind = CellValue::Kind;
using testing::ArchiveBuilder;

// A flat copy of one reported cell, with row and column counted from 0. The defaulted comparison
// is exact, also for the number, so the expected values are ones a double holds exactly, such as
// 12.5. A kind that does not use the number leaves it 0, and one that does not use the text leaves
// it empty.
struct Seen {
  std::uint32_t row, column;
  Kind kind;
  double number;
  std::string text;
  friend bool operator==(const Seen&, const Seen&) = default;
};

// GoogleTest finds this through the namespace of Seen and prints readable cells when a comparison
// fails.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "(" << s.row << "," << s.column << " kind " << static_cast<int>(s.kind) << " "
             << s.number << " '" << s.text << "')";
}

// Collects the cells in the order read_sheet reports them. A failed read is recorded without
// stopping the test, and the cells seen up to then are still returned.
std::vector<Seen> read_all(const WorkbookReader& reader, std::size_t sheet) {
  std::vector<Seen> seen;
  const auto read = reader.read_sheet(sheet, [&](const SheetCell& c) {
    seen.push_back({c.row, c.column, c.value.kind, c.value.number, c.value.text});
  });
  EXPECT_TRUE(read) << (read ? "" : read_failure_message(read.error()));
  return seen;
}

TEST(WorkbookReaderTest, ReadsBackWhatTheWriterMakes) {
  WorkbookWriter writer;
  const FormatId date = writer.add_format({.bold = false, .number_format = "yyyy-mm-dd"});
  const FormatId duration = writer.add_format({.bold = false, .number_format = "[h]:mm"});
  const FormatId amount = writer.add_format({.bold = false, .number_format = "#,##0.00 \"€\""});
  // One text with a CR LF, a literal escape, a control character and an accent, so several
  // escaping rules have to be undone in the same cell.
  const std::string tricky = std::string("a\r\nb _x0041_ \x01 ", 15) + "é";
  ASSERT_TRUE(writer.add_sheet("backup"));
  ASSERT_TRUE(writer.write_text(0, 0, tricky));
  // Column 1 is left out, and the reader is expected to report no cell for it.
  ASSERT_TRUE(writer.write_number(0, 2, 12.5, amount));
  ASSERT_TRUE(writer.write_boolean(1, 0, true));
  ASSERT_TRUE(writer.write_date(1, 1, std::chrono::year{2023} / 3 / 15, date));
  ASSERT_TRUE(writer.write_number(1, 2, 0.5, duration));
  ASSERT_TRUE(writer.add_sheet("Détail"));
  // Column 30 is AE, which makes the reader decode a two-letter reference.
  ASSERT_TRUE(writer.write_number(4, 30, -5));
  auto bytes = writer.save();
  ASSERT_TRUE(bytes);

  auto reader = WorkbookReader::open(*bytes);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->sheet_names(), (std::vector<std::string>{"backup", "Détail"}));
  EXPECT_FALSE(reader->uses_1904_dates());
  // Dates, durations and plain numbers are all stored as numbers; the number format decides the
  // kind. 15 March 2023 comes back as serial 45000, and true as the number 1.
  EXPECT_EQ(read_all(*reader, 0), (std::vector<Seen>{
                                      {0, 0, Kind::kText, 0, tricky},
                                      {0, 2, Kind::kNumber, 12.5, ""},
                                      {1, 0, Kind::kBoolean, 1, ""},
                                      {1, 1, Kind::kDateSerial, 45000, ""},
                                      {1, 2, Kind::kDurationSerial, 0.5, ""},
                                  }));
  EXPECT_EQ(read_all(*reader, 1), (std::vector<Seen>{{4, 30, Kind::kNumber, -5, ""}}));
  // Sheets are counted from 0, so 2 is one past the last of two.
  EXPECT_EQ(reader->read_sheet(2, [](const SheetCell&) {}).error(), ReadFailure::kSheetUnknown);
}

// A workbook as another program writes it: shared texts, a 1904 date
// system, formats by built-in number.
Bytes foreign_workbook(const std::string& sheet_xml, const std::string& shared_xml) {
  const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  const std::string r =
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  const std::string rels = "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"";
  // The package relationship uses an absolute target, while those of the workbook resolve against
  // its folder: sheets/one.xml is book/sheets/one.xml, and ../book/sharedStrings.xml leads back
  // into book. The workbook's elements carry a prefix, so they must be matched by local name. A
  // cell's s attribute indexes cellXfs from 0: 1 leads to built-in format 14, a date; 2 to 46, a
  // duration; 3 to the custom format 170.
  return ArchiveBuilder()
      .add("_rels/.rels", "<Relationships " + rels +
                              "><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                              "officeDocument/2006/relationships/officeDocument\" "
                              "Target=\"/book/main.xml\"/></Relationships>")
      .add("book/main.xml", "<x:workbook xmlns:x=\"u\" " + r +
                                "><x:workbookPr date1904=\"1\"/><x:sheets><x:sheet name=\"Feuil1\" "
                                "sheetId=\"1\" r:id=\"rId7\"/></x:sheets></x:workbook>")
      .add("book/_rels/main.xml.rels",
           "<Relationships " + rels +
               "><Relationship Id=\"rId7\" Type=\"t\" Target=\"sheets/one.xml\"/>"
               "<Relationship Id=\"rId8\" Type=\"t\" Target=\"../book/sharedStrings.xml\"/>"
               "<Relationship Id=\"rId9\" Type=\"t\" Target=\"styles.xml\"/></Relationships>")
      .add("book/styles.xml",
           "<styleSheet " + ns +
               "><numFmts><numFmt numFmtId=\"170\" formatCode=\"[Red]0.0&quot;d&quot;\"/>"
               "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
               "<xf numFmtId=\"46\"/><xf numFmtId=\"170\"/></cellXfs></styleSheet>")
      .add("book/sharedStrings.xml", shared_xml)
      .add("book/sheets/one.xml",
           "<worksheet " + ns + "><sheetData>" + sheet_xml + "</sheetData></worksheet>")
      .build();
}

TEST(WorkbookReaderTest, ReadsWorkbooksOfOtherPrograms) {
  // Text 0 holds an escape and decodes to "plain A". Text 1 is split into runs that join as "rich
  // ", with the space kept and the phonetic rPh text left out.
  const std::string shared =
      "<sst uniqueCount=\"2\"><si><t>plain _x0041_</t></si><si><r><t>ri</t></r><r><t "
      "xml:space=\"preserve\">ch </t></r><rPh><t>ignored</t></rPh></si></sst>";
  // In the first row the second cell has no reference and falls in column B; D2 then skips C, and
  // the last two cells take E and F. The second row has no number and becomes row 3. Its two empty
  // cells are not reported but still use up columns E and F, so the inline text lands in G, column
  // 6.
  const std::string sheet =
      "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c t=\"s\"><v>0</v></c>"
      "<c r=\"D2\" s=\"1\"><v>45000</v></c><c s=\"2\"><v>1.25</v></c><c s=\"3\"><v>3</v></c></row>"
      "<row><c t=\"str\"><f>A1</f><v>formula</v></c><c t=\"e\"><v>#N/A</v></c>"
      "<c t=\"d\"><v>2025-03-14T09:26:53</v></c><c t=\"b\"><v>0</v></c><c/><c><v></v></c>"
      "<c t=\"inlineStr\"><is><t>in</t><rPh><t>x</t></rPh></is></c></row>";
  auto bytes = foreign_workbook(sheet, shared);
  auto reader = WorkbookReader::open(bytes);
  ASSERT_TRUE(reader) << read_failure_message(reader.error());
  EXPECT_EQ(reader->sheet_names(), (std::vector<std::string>{"Feuil1"}));
  // The flag is reported on its own: the serial below is still 45000, not shifted to the other
  // date system. Whoever turns serials into dates has to take the flag into account.
  EXPECT_TRUE(reader->uses_1904_dates());
  // A formula cell yields its stored result, not the formula. The ISO date stays text, with a kind
  // of its own.
  EXPECT_EQ(read_all(*reader, 0),
            (std::vector<Seen>{
                {1, 0, Kind::kText, 0, "rich "},
                {1, 1, Kind::kText, 0, "plain A"},
                {1, 3, Kind::kDateSerial, 45000, ""},
                {1, 4, Kind::kDurationSerial, 1.25, ""},
                {1, 5, Kind::kNumber, 3, ""},  // quoted and bracketed parts are no date
                {2, 0, Kind::kText, 0, "formula"},
                {2, 1, Kind::kError, 0, "#N/A"},
                {2, 2, Kind::kIsoDateTime, 0, "2025-03-14T09:26:53"},
                {2, 3, Kind::kBoolean, 0, ""},
                {2, 6, Kind::kText, 0, "in"},
            }));
}

std::string many_texts(std::size_t count) {
  // No uniqueCount is written, so no announced number can cause a refusal and the items themselves
  // have to be counted.
  std::string xml = "<sst>";
  xml.reserve(count * 9 + 16);
  for (std::size_t i = 0; i < count; ++i) xml += "<si><t/></si>";
  return xml + "</sst>";
}

TEST(WorkbookReaderTest, AMillionTextsAreRead) {
  // The reader borrows the bytes.
  const Bytes bytes =
      foreign_workbook("<row><c t=\"s\"><v>999999</v></c></row>", many_texts(1'000'000));
  auto reader = WorkbookReader::open(bytes);
  ASSERT_TRUE(reader) << read_failure_message(reader.error());
  // Index 999999 is the last of the million. An empty shared text is still reported as a text
  // cell, unlike a cell with no value.
  EXPECT_EQ(read_all(*reader, 0), (std::vector<Seen>{{0, 0, Kind::kText, 0, ""}}));
}

TEST(WorkbookReaderTest, RowsAndCellsWithoutReferenceFollowTheOneBefore) {
  // The empty row 3 still counts, so the next row is 4. The third row has no number, but its cell
  // C7 moves it to row 7; the cell after that is D7, and the following row is 8. Counted from 0,
  // these are rows 3, 6 and 7 below.
  const Bytes bytes = foreign_workbook(
      "<row r=\"3\"/><row><c><v>1</v></c></row><row><c r=\"C7\"><v>2</v></c><c><v>3</v></c>"
      "</row><row><c><v>4</v></c></row>",
      "<sst/>");
  auto reader = WorkbookReader::open(bytes);
  ASSERT_TRUE(reader);
  EXPECT_EQ(read_all(*reader, 0), (std::vector<Seen>{{3, 0, Kind::kNumber, 1, ""},
                                                     {6, 2, Kind::kNumber, 2, ""},
                                                     {6, 3, Kind::kNumber, 3, ""},
                                                     {7, 0, Kind::kNumber, 4, ""}}));
}

TEST(WorkbookReaderTest, RefusesDamagedWorkbooks) {
  // One of the two failures is set in each case. With open set, the workbook is refused at once;
  // otherwise it must open, and the failure comes from reading the sheet.
  struct Case {
    const char* name;
    Bytes file;
    std::optional<ReadFailure> open;
    std::optional<ReadFailure> read;
  };
  const std::string good_shared = "<sst><si><t>a</t></si></sst>";
  // The reference cases sit just past the edges: XFD is the last column and 1048576 the last row,
  // rows count from 1, and letters come before digits. A position that is merely implied is held
  // to the same bounds: the cell after XFD1 and the row after 1048576 are refused too. Shared
  // index 5 points past the single text, and "12abc" is refused whole, not read as 12.
  const Case cases[] = {
      {"no archive", Bytes{'n', 'o', 'p', 'e'}, ReadFailure::kNotAWorkbook, {}},
      {"no workbook part",
       ArchiveBuilder().add("a.xml", "<a/>").build(),
       ReadFailure::kNotAWorkbook,
       {}},
      {"damaged shared texts", foreign_workbook("", "<sst><si>"), ReadFailure::kXmlDamaged, {}},
      // The count the part announces is what the limits check sees; the
      // texts it holds are counted here.
      {"a million and one texts, unannounced",
       foreign_workbook("", many_texts(1'000'001)),
       ReadFailure::kTooManyTexts,
       {}},
      {"damaged sheet", foreign_workbook("<row><c>", good_shared), {}, ReadFailure::kXmlDamaged},
      {"bad reference",
       foreign_workbook("<row><c r=\"1A\"><v>1</v></c></row>", good_shared),
       {},
       ReadFailure::kCellReferenceInvalid},
      {"column past XFD",
       foreign_workbook("<row><c r=\"XFE1\"><v>1</v></c></row>", good_shared),
       {},
       ReadFailure::kCellReferenceInvalid},
      {"row 0",
       foreign_workbook("<row r=\"0\"/>", good_shared),
       {},
       ReadFailure::kCellReferenceInvalid},
      {"shared index out of range",
       foreign_workbook("<row><c t=\"s\"><v>5</v></c></row>", good_shared),
       {},
       ReadFailure::kXmlDamaged},
      {"row without reference past the last row",
       foreign_workbook("<row r=\"1048576\"><c><v>1</v></c></row><row><c><v>2</v></c></row>",
                        good_shared),
       {},
       ReadFailure::kCellReferenceInvalid},
      {"cell without reference past XFD",
       foreign_workbook("<row><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>", good_shared),
       {},
       ReadFailure::kCellReferenceInvalid},
      {"number not a number",
       foreign_workbook("<row><c><v>12abc</v></c></row>", good_shared),
       {},
       ReadFailure::kXmlDamaged},
  };
  for (const Case& c : cases) {
    auto reader = WorkbookReader::open(c.file);
    if (c.open) {
      ASSERT_FALSE(reader) << c.name;
      EXPECT_EQ(reader.error(), *c.open) << c.name;
      // A failed open leaves no reader to read a sheet with.
      continue;
    }
    // Sheet XML is not examined until read_sheet, so a workbook with a damaged sheet still opens.
    ASSERT_TRUE(reader) << c.name;
    // The callback drops the cells, since the outcome of the read is all that is compared.
    const auto read = reader->read_sheet(0, [](const SheetCell&) {});
    ASSERT_FALSE(read) << c.name;
    EXPECT_EQ(read.error(), *c.read) << c.name;
  }
}

}  // namespace
}  // namespace xlsx
