/*
 * Builds a workbook package in memory, sheet by sheet, with the cells of a sheet given in row
 * order. The cell methods go through State::begin_cell(), which checks position and format, and
 * append finished XML to the rows buffer of the last sheet; State meanwhile tracks what is known
 * only at the end, such as the used range and the column widths. save() works once: finish_sheet()
 * turns that knowledge into the head and tail around the rows, and package() zips them with the
 * workbook, styles, relationship and content-type parts.
 */
#include "xlsx/workbook_writer.h"

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "cell_reference.h"
#include "package_parts.h"
#include "utf8_walk.h"
#include "xlsx/cell_text.h"
#include "xlsx/date_serial.h"
#include "xlsx/sheet_limits.h"

namespace xlsx {
namespace {

using tavrel::Expected;
using tavrel::make_unexpected;

// Width estimates in character units: a bold text is drawn wider, and a
// formatted number shows more than its digits (grouping, a currency sign).
constexpr double kBoldWidthFactor = 1.1;
// Added by write_number() for any non-empty number format, whatever it contains.
constexpr double kNumberFormatExtra = 3.0;
// Default font metrics: 7 pixels per character unit, 5 pixels of padding.
constexpr double kPixelsPerChar = 7.0;
// finish_sheet() adds this and takes it off again when it converts pixels to character units; the
// margin stays in the width as free space.
constexpr double kCellPaddingPixels = 5.0;
constexpr double kMarginPixels = 7.0;
constexpr std::size_t kFirstCustomNumberFormat = 164;

// Zeroes a buffer that held cell data before its memory goes back.
void wipe(std::string& text) {
  // Covers the whole capacity, since older contents can lie past the current end. A plain memset
  // on memory about to be released may be dropped by the compiler; explicit_bzero is not.
  if (text.capacity() > 0) explicit_bzero(text.data(), text.capacity());
  text.clear();
}

// The most bytes one cell's markup takes besides its value: closing the open
// row, opening the next, the cell's tags with the longest reference and
// format number, and the inline-text wrapper.
constexpr std::size_t kCellMarkupBytes = 192;
// An escaped text takes at most 7 bytes per byte of the text ("_" as
// "_x005F_", a control character as "_xHHHH_").
constexpr std::size_t kEscapedBytesPerByte = 7;
// A text longer than this many bytes holds more characters than a cell.
constexpr std::size_t kMaxCellTextBytes = 4 * kMaxCellChars;

// Makes room in a sheet buffer for `more` bytes past its end, so that the
// appends that follow never let the string move its cell texts to a new
// block behind our back: it moves them here, and zeroes the old block.
void make_room(std::string& text, std::size_t more) {
  if (text.capacity() - text.size() >= more) return;
  std::string bigger;
  // Doubling keeps the moves rare, and the second bound serves a single large value. With 1000
  // bytes of capacity, 900 in use and 300 wanted, the new block has at least 2000.
  bigger.reserve(std::max(text.capacity() * 2, text.size() + more));
  bigger.append(text);
  wipe(text);
  // The old block, zeroed by now, moves into `bigger` and is released with it.
  text.swap(bigger);
}

// Zero-based and inclusive at both ends; a single cell has two equal corners.
struct Rectangle {
  std::uint64_t first_row, first_column, last_row, last_column;
};

// One sheet as it grows. Only the last one in State::sheets can be written to; the others wait for
// finish_sheet().
struct Sheet {
  std::string name;
  std::string rows;  // the <row> elements written so far
  // The row whose end tag is still owed, and the lowest row the next cell may have. Empty before
  // the first cell and after finish_sheet().
  std::optional<std::uint64_t> open_row;
  // The lowest column still free in open_row; without an open row it has no meaning.
  std::uint64_t next_column = 0;
  std::optional<Rectangle> used;
  std::uint64_t frozen_rows = 0;
  std::optional<Rectangle> autofilter;
  // Only as long as the rightmost column written; a column without cells holds 0.
  std::vector<double> widest;  // per column, in character units
  // The cap given to autofit_columns(); when empty, no column widths are written.
  std::optional<std::uint32_t> autofit_pixels;
  // The dimension and the column widths stand before the rows in the part but are known only after
  // the last cell, so the head cannot be written first.
  std::string head, tail;  // built when saving
};

// Characters that spreadsheet programs refuse in a sheet name, the control characters, and two
// code points that XML 1.0 does not allow.
bool is_forbidden_name_char(char32_t c) {
  return c < 0x20 || c == '*' || c == '/' || c == ':' || c == '?' || c == '[' || c == '\\' ||
         c == ']' || c == 0xFFFE || c == 0xFFFF;
}

bool valid_utf8(std::string_view text) {
  while (!text.empty()) {
    const detail::Utf8Char c = detail::next_utf8(text);
    if (c.length == 0) return false;
    text.remove_prefix(c.length);
  }
  return true;
}

bool valid_sheet_name(std::string_view name) {
  // Names stand between apostrophes in references, so none may begin or end with one. One inside
  // the name is fine; workbook_part() doubles it.
  if (name.empty() || name.front() == '\'' || name.back() == '\'') return false;
  // Counts characters, not bytes: a two-byte letter counts once.
  std::size_t chars = 0;
  for (std::string_view rest = name; !rest.empty(); ++chars) {
    const detail::Utf8Char c = detail::next_utf8(rest);
    if (c.length == 0 || is_forbidden_name_char(c.value)) return false;
    rest.remove_prefix(c.length);
  }
  return chars <= kMaxSheetNameChars;
}

// Spreadsheet programs take names that differ only in case for the same sheet, so "Data" and
// "DATA" cannot stand in one workbook.
bool same_name_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// Without a precision, to_chars writes the shortest text that reads back as the same double,
// whatever the locale. That is at most 24 characters, so the buffer holds it and the result needs
// no check.
void append_number(std::string& out, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// A 64-bit value has at most 20 digits, so the conversion cannot run out of buffer.
void append_unsigned(std::string& out, std::uint64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace

struct WorkbookWriter::State {
  // Index 0 is the default format, present from the start, so FormatId 0 is valid in every
  // workbook.
  std::vector<CellFormat> formats{CellFormat{}};
  std::vector<Sheet> sheets;
  // Set by save() and never taken back: the rows are closed then, and a later cell would land
  // after the last end tag.
  bool saved = false;

  ~State() {
    for (Sheet& sheet : sheets) {
      wipe(sheet.rows);
      wipe(sheet.head);
      wipe(sheet.tail);
    }
  }

  // Null before the first add_sheet() and after save(); the callers report both as kNoSheet. The
  // pointer lasts until the next add_sheet(), which may move the sheets.
  Sheet* current() { return sheets.empty() || saved ? nullptr : &sheets.back(); }

  // Checks a cell position and format and opens its row, with room for
  // `value_bytes` more; the sheet to write the cell's element into.
  Expected<Sheet*, WriterError> begin_cell(std::uint64_t row, std::uint64_t column, FormatId format,
                                           std::string_view type, std::size_t value_bytes) {
    // All checks come before the first change, so a refused cell leaves the sheet as it was.
    Sheet* sheet = current();
    if (sheet == nullptr) return make_unexpected(WriterError::kNoSheet);
    if (row >= kMaxRows || column >= kMaxColumns) {
      return make_unexpected(WriterError::kCellOutsideSheet);
    }
    if (format >= formats.size()) return make_unexpected(WriterError::kFormatUnknown);
    // Cells are appended straight to the output, so they must come in row order and without
    // repeats. After C5, next_column is 3: D5 and A6 pass, while C5 again or D4 does not.
    if (sheet->open_row &&
        (row < *sheet->open_row || (row == *sheet->open_row && column < sheet->next_column))) {
      return make_unexpected(WriterError::kCellOutOfOrder);
    }
    std::string& out = sheet->rows;
    // The caller appends its value after the return without making room again, which is why its
    // full size has to be passed in.
    make_room(out, kCellMarkupBytes + value_bytes);
    // An empty optional differs from every row, so the first cell of a sheet opens its row here as
    // well.
    if (sheet->open_row != row) {
      if (sheet->open_row) out += "</row>";
      out += "<row r=\"";
      append_unsigned(out, row + 1);
      out += "\">";
      sheet->open_row = row;
    }
    sheet->next_column = column + 1;
    out += "<c r=\"";
    detail::append_cell_reference(out, row, column);
    out += '"';
    if (format != 0) {
      out += " s=\"";
      append_unsigned(out, format);
      out += '"';
    }
    // A ready attribute with its leading blank, or empty for a number cell.
    out += type;
    out += '>';
    if (!sheet->used) {
      sheet->used = Rectangle{row, column, row, column};
    } else {
      sheet->used->first_column = std::min(sheet->used->first_column, column);
      // Rows never go back, so the first cell fixes first_row and the current one is the last;
      // only the columns need min and max.
      sheet->used->last_row = row;
      sheet->used->last_column = std::max(sheet->used->last_column, column);
    }
    return sheet;
  }

  // Indexes `formats` without a check, so it may run only after begin_cell() has accepted the
  // format. A bold text of 10 characters counts as 11.
  void note_width(Sheet& sheet, std::uint64_t column, double chars, FormatId format) {
    if (formats[format].bold) chars *= kBoldWidthFactor;
    // Columns skipped on the way get 0, which finish_sheet() passes over.
    if (sheet.widest.size() <= column) sheet.widest.resize(column + 1, 0.0);
    sheet.widest[column] = std::max(sheet.widest[column], chars);
  }

  // A cell holding `value` in a <v> element, closed here.
  Expected<void, WriterError> write_value(std::uint64_t row, std::uint64_t column,
                                          std::string_view value, FormatId format,
                                          std::string_view type, double width) {
    auto sheet = begin_cell(row, column, format, type, value.size());
    if (!sheet) return make_unexpected(sheet.error());
    std::string& out = (*sheet)->rows;
    out += "<v>";
    // Appended without escaping: the value must not hold characters special to XML. The callers
    // pass digits and number signs only.
    out += value;
    out += "</v></c>";
    note_width(**sheet, column, width, format);
    return {};
  }

  std::string styles_part() const;
  std::string workbook_part() const;
  std::string workbook_rels_part() const;
  std::string content_types_part() const;
  void finish_sheet(Sheet& sheet, bool first) const;
  Expected<Bytes, WriterError> package();
};

WorkbookWriter::WorkbookWriter() : state_(std::make_unique<State>()) {}
WorkbookWriter::~WorkbookWriter() = default;

// Equal formats share one id, so adding the same format again and again does not grow the styles
// part. The default format gives 0.
FormatId WorkbookWriter::add_format(const CellFormat& format) {
  auto& formats = state_->formats;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (formats[i].bold == format.bold && formats[i].number_format == format.number_format) {
      return static_cast<FormatId>(i);
    }
  }
  formats.push_back(format);
  return static_cast<FormatId>(formats.size() - 1);
}

Expected<void, WriterError> WorkbookWriter::add_sheet(std::string_view name) {
  if (state_->saved) return make_unexpected(WriterError::kNoSheet);
  if (!valid_sheet_name(name)) return make_unexpected(WriterError::kSheetNameInvalid);
  for (const Sheet& sheet : state_->sheets) {
    if (same_name_ignoring_ascii_case(sheet.name, name)) {
      return make_unexpected(WriterError::kSheetNameTaken);
    }
  }
  // From here on cells go to the new sheet, and there is no way back to an earlier one.
  state_->sheets.emplace_back().name = std::string(name);
  return {};
}

Expected<void, WriterError> WorkbookWriter::write_text(std::uint64_t row, std::uint64_t column,
                                                       std::string_view text, FormatId format) {
  Sheet* current = state_->current();
  if (current == nullptr) return make_unexpected(WriterError::kNoSheet);
  // Decided before any room is reserved, which also bounds what begin_cell() is asked for below.
  if (text.size() > kMaxCellTextBytes) {
    // Too long whatever it holds; only whether it is UTF-8 decides the error.
    return make_unexpected(valid_utf8(text) ? WriterError::kTextTooLong
                                            : WriterError::kTextNotUtf8);
  }
  // The text is escaped straight into the sheet after the cell's opening
  // tags; a refused text takes the cell back out (wiping what it wrote), so
  // that no half-written element stays behind.
  std::string& out = current->rows;
  // An offset, not a pointer, since make_room() may move the buffer. It and the three copies below
  // have to be taken before begin_cell(), which may close a row, open another and widen the used
  // range.
  const std::size_t mark = out.size();
  const std::optional<std::uint64_t> open_row = current->open_row;
  const std::uint64_t next_column = current->next_column;
  const std::optional<Rectangle> used = current->used;
  // The reference `out` survives this call: make_room() swaps a bigger block into the same string
  // object.
  auto sheet = state_->begin_cell(row, column, format, " t=\"inlineStr\"",
                                  kEscapedBytesPerByte * text.size());
  if (!sheet) return make_unexpected(sheet.error());
  // Without the attribute, a reader may drop blanks at the start and end of the text.
  out += "<is><t xml:space=\"preserve\">";
  const auto size = append_cell_text(out, text);
  // The length in characters is known only after the text has been walked, so one that is over the
  // limit but within kMaxCellTextBytes is caught here.
  if (!size || size->chars > kMaxCellChars) {
    // Comes before the resize, which only moves the end and would leave the refused text in the
    // buffer.
    explicit_bzero(out.data() + mark, out.size() - mark);
    out.resize(mark);
    current->open_row = open_row;
    current->next_column = next_column;
    current->used = used;
    return make_unexpected(size ? WriterError::kTextTooLong : WriterError::kTextNotUtf8);
  }
  out += "</t></is></c>";
  // Follows the last possible failure, because the rollback above does not restore widths. A text
  // with line breaks needs only the room of its longest line.
  state_->note_width(**sheet, column, static_cast<double>(size->longest_line), format);
  return {};
}

Expected<void, WriterError> WorkbookWriter::write_number(std::uint64_t row, std::uint64_t column,
                                                         double value, FormatId format) {
  // A number cell has no form for infinity or NaN.
  if (!std::isfinite(value)) return make_unexpected(WriterError::kNumberNotFinite);
  char buffer[32];
  const std::string_view text(
      buffer,
      static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer));
  // The id is checked before it is used as an index, because write_value() refuses an unknown one
  // only later. With a number format, 1234.5 counts as 6 + 3 = 9 units.
  const double extra = format != 0 && format < state_->formats.size() &&
                               !state_->formats[format].number_format.empty()
                           ? kNumberFormatExtra
                           : 0.0;
  return state_->write_value(row, column, text, format, "",
                             static_cast<double>(text.size()) + extra);
}

Expected<void, WriterError> WorkbookWriter::write_boolean(std::uint64_t row, std::uint64_t column,
                                                          bool value, FormatId format) {
  // Shown as TRUE or FALSE.
  return state_->write_value(row, column, value ? "1" : "0", format, " t=\"b\"", value ? 4 : 5);
}

Expected<void, WriterError> WorkbookWriter::write_date(std::uint64_t row, std::uint64_t column,
                                                       std::chrono::year_month_day date,
                                                       FormatId format) {
  // Separates a day that does not exist, such as 30 February, from a real date that has no serial
  // number.
  if (!date.ok()) return make_unexpected(WriterError::kDateInvalid);
  const auto serial = date_serial(date);
  if (!serial) return make_unexpected(WriterError::kDateOutOfRange);
  char buffer[24];
  // A date is stored as an ordinary number; it shows as a date only when `format` has a date
  // number format.
  const std::string_view text(
      buffer,
      static_cast<std::size_t>(
          std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(*serial)).ptr -
          buffer));
  // The length of the format code stands in for that of the shown date, since the serial's own
  // digits say nothing about it: "yyyy-mm-dd" gives 10, which is also the minimum.
  const double width = format < state_->formats.size()
                           ? std::max<double>(10, state_->formats[format].number_format.size())
                           : 10;
  return state_->write_value(row, column, text, format, "", width);
}

Expected<void, WriterError> WorkbookWriter::freeze_rows(std::uint64_t rows) {
  Sheet* sheet = state_->current();
  if (sheet == nullptr) return make_unexpected(WriterError::kNoSheet);
  // `rows` is a count, and the row after the frozen ones becomes the top of the scrolling pane, so
  // at least one row must be left. Zero lifts the freeze.
  if (rows >= kMaxRows) return make_unexpected(WriterError::kCellOutsideSheet);
  sheet->frozen_rows = rows;
  return {};
}

Expected<void, WriterError> WorkbookWriter::set_autofilter(std::uint64_t first_row,
                                                           std::uint64_t first_column,
                                                           std::uint64_t last_row,
                                                           std::uint64_t last_column) {
  Sheet* sheet = state_->current();
  if (sheet == nullptr) return make_unexpected(WriterError::kNoSheet);
  // Bounding the last corner is enough, as the first one may not lie beyond it.
  if (last_row >= kMaxRows || last_column >= kMaxColumns || first_row > last_row ||
      first_column > last_column) {
    return make_unexpected(WriterError::kCellOutsideSheet);
  }
  // Replaces an earlier range; the range need not match the cells written.
  sheet->autofilter = Rectangle{first_row, first_column, last_row, last_column};
  return {};
}

Expected<void, WriterError> WorkbookWriter::autofit_columns(std::uint32_t max_pixels) {
  Sheet* sheet = state_->current();
  if (sheet == nullptr) return make_unexpected(WriterError::kNoSheet);
  // Only the cap is stored. The widths are worked out when saving, so this may come before or
  // after the sheet's cells, as long as no further sheet has been added.
  sheet->autofit_pixels = max_pixels;
  return {};
}

std::string WorkbookWriter::State::styles_part() const {
  std::string out(detail::kXmlDeclaration);
  out += "<styleSheet xmlns=\"";
  out += detail::kMainNamespace;
  out += "\">";
  // Custom number formats, numbered from the first id left to workbooks.
  std::vector<std::string_view> codes;
  // Each distinct code is listed once, in order of first use. The views point into `formats`,
  // which must not change while this runs.
  for (const CellFormat& format : formats) {
    if (!format.number_format.empty() &&
        std::find(codes.begin(), codes.end(), format.number_format) == codes.end()) {
      codes.push_back(format.number_format);
    }
  }
  // No code means id 0, the general format; the others count up from 164, so the second distinct
  // code gets 165. The search always succeeds, since all non-empty codes were collected above.
  const auto code_id = [&](std::string_view code) -> std::size_t {
    if (code.empty()) return 0;
    return kFirstCustomNumberFormat +
           static_cast<std::size_t>(std::find(codes.begin(), codes.end(), code) - codes.begin());
  };
  if (!codes.empty()) {
    out += "<numFmts count=\"" + std::to_string(codes.size()) + "\">";
    for (const std::string_view code : codes) {
      out += "<numFmt numFmtId=\"" + std::to_string(code_id(code)) + "\" formatCode=\"";
      append_attribute_text(out, code);
      out += "\"/>";
    }
    out += "</numFmts>";
  }
  // Fixed tables that the cell formats point into by position: font 0 is regular and font 1 bold.
  // Spreadsheet programs expect these two fills in the first two places.
  out +=
      "<fonts count=\"2\">"
      "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
      "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
      "</fonts>"
      "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
      "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
      "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
      "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
      "</cellStyleXfs>";
  // Written in the order of `formats`, so a FormatId is at the same time the index a cell refers
  // to.
  out += "<cellXfs count=\"" + std::to_string(formats.size()) + "\">";
  for (const CellFormat& format : formats) {
    const std::size_t id = code_id(format.number_format);
    out += "<xf numFmtId=\"" + std::to_string(id) + "\" fontId=\"" + (format.bold ? "1" : "0") +
           "\" fillId=\"0\" borderId=\"0\" xfId=\"0\"";
    if (id != 0) out += " applyNumberFormat=\"1\"";
    if (format.bold) out += " applyFont=\"1\"";
    out += "/>";
  }
  out +=
      "</cellXfs>"
      "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
      "</cellStyles></styleSheet>";
  return out;
}

std::string WorkbookWriter::State::workbook_part() const {
  std::string out(detail::kXmlDeclaration);
  out += "<workbook xmlns=\"";
  out += detail::kMainNamespace;
  out += "\" xmlns:r=\"";
  out += detail::kRelationshipsNamespace;
  out += "\"><bookViews><workbookView/></bookViews><sheets>";
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    out += "<sheet name=\"";
    append_attribute_text(out, sheets[i].name);
    // These ids must match the ones in workbook_rels_part(), where the sheet at index i is also
    // rId followed by i + 1.
    out +=
        "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"rId" + std::to_string(i + 1) + "\"/>";
  }
  out += "</sheets>";
  // Spreadsheet programs keep each sheet's filter range under this hidden
  // name as well as in the sheet.
  std::string names;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    if (!sheets[i].autofilter) continue;
    const Rectangle& r = *sheets[i].autofilter;
    // Counts from 0, unlike sheetId above.
    names += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(i) +
             "\" hidden=\"1\">'";
    std::string quoted;
    // Doubles each apostrophe, as a quoted sheet name requires: Q1's becomes Q1''s. This happens
    // before the XML escaping, and going byte by byte works because no part of a longer UTF-8
    // character equals an apostrophe.
    for (const char c : sheets[i].name) {
      quoted += c;
      if (c == '\'') quoted += '\'';
    }
    append_attribute_text(names, quoted);
    names += "'!";
    detail::append_absolute_reference(names, r.first_row, r.first_column);
    names += ':';
    detail::append_absolute_reference(names, r.last_row, r.last_column);
    names += "</definedName>";
  }
  if (!names.empty()) out += "<definedNames>" + names + "</definedNames>";
  out += "</workbook>";
  return out;
}

std::string WorkbookWriter::State::workbook_rels_part() const {
  std::string out(detail::kXmlDeclaration);
  out += "<Relationships xmlns=\"";
  out += detail::kPackageRelationshipsNamespace;
  out += "\">";
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    out += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"";
    out += detail::kRelationshipsNamespace;
    out += "/worksheet\" Target=\"worksheets/sheet" + std::to_string(i + 1) + ".xml\"/>";
  }
  // Takes the id after the last sheet, so it cannot clash with one: rId4 in a workbook of three
  // sheets. The targets are relative to the folder of the workbook part.
  out += "<Relationship Id=\"rId" + std::to_string(sheets.size() + 1) + "\" Type=\"";
  out += detail::kRelationshipsNamespace;
  out += "/styles\" Target=\"styles.xml\"/></Relationships>";
  return out;
}

std::string WorkbookWriter::State::content_types_part() const {
  std::string out(detail::kXmlDeclaration);
  out +=
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  // The default for "xml" is too general for a worksheet, so each one is listed. The numbering
  // must agree with the part names in package() and the targets in workbook_rels_part().
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    out += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i + 1) +
           ".xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  }
  out += "</Types>";
  return out;
}

void WorkbookWriter::State::finish_sheet(Sheet& sheet, bool first) const {
  // begin_cell() closes a row only when another begins, so the last one is still open here.
  if (sheet.open_row) {
    make_room(sheet.rows, kCellMarkupBytes);
    sheet.rows += "</row>";
    sheet.open_row.reset();
  }
  std::string& head = sheet.head;
  head = detail::kXmlDeclaration;
  head += "<worksheet xmlns=\"";
  head += detail::kMainNamespace;
  head += "\" xmlns:r=\"";
  head += detail::kRelationshipsNamespace;
  head += "\"><dimension ref=\"";
  if (sheet.used) {
    detail::append_cell_reference(head, sheet.used->first_row, sheet.used->first_column);
    // A single used cell is written as "B2", not as "B2:B2".
    if (sheet.used->last_row != sheet.used->first_row ||
        sheet.used->last_column != sheet.used->first_column) {
      head += ':';
      detail::append_cell_reference(head, sheet.used->last_row, sheet.used->last_column);
    }
  } else {
    head += "A1";
  }
  head += "\"/><sheetViews><sheetView";
  // One sheet only: programs treat several selected tabs as a group and apply edits to all of
  // them.
  if (first) head += " tabSelected=\"1\"";
  head += " workbookViewId=\"0\"";
  if (sheet.frozen_rows > 0) {
    std::string top_left;
    // As a zero-based index, the count of frozen rows is the first row below them: with one frozen
    // row this gives A2.
    detail::append_cell_reference(top_left, sheet.frozen_rows, 0);
    head += "><pane ySplit=\"" + std::to_string(sheet.frozen_rows) + "\" topLeftCell=\"" +
            top_left +
            "\" activePane=\"bottomLeft\" state=\"frozen\"/>"
            "<selection pane=\"bottomLeft\" activeCell=\"" +
            top_left + "\" sqref=\"" + top_left + "\"/></sheetView>";
  } else {
    head += "/>";
  }
  head += "</sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
  if (sheet.autofit_pixels) {
    std::string cols;
    for (std::size_t column = 0; column < sheet.widest.size(); ++column) {
      if (sheet.widest[column] <= 0) continue;
      // Ten characters give 10 * 7 + 5 + 7 = 82 pixels, unless the cap is lower.
      const double pixels =
          std::min<double>(*sheet.autofit_pixels, sheet.widest[column] * kPixelsPerChar +
                                                      kCellPaddingPixels + kMarginPixels);
      // Back to character units, rounded down to two decimals: 82 pixels give (82 - 5) / 7 = 11,
      // and a cap of 75 gives 10.
      const double width = std::floor((pixels - kCellPaddingPixels) / kPixelsPerChar * 100) / 100;
      // A cap no larger than the padding leaves nothing; such a column keeps the default width.
      if (width <= 0) continue;
      cols += "<col min=\"" + std::to_string(column + 1) + "\" max=\"" +
              std::to_string(column + 1) + "\" width=\"";
      append_number(cols, width);
      cols += "\" customWidth=\"1\"/>";
    }
    // The schema allows no empty column list, and it wants the list before the sheet data.
    if (!cols.empty()) head += "<cols>" + cols + "</cols>";
  }
  head += "<sheetData>";
  std::string& tail = sheet.tail;
  tail = "</sheetData>";
  // The filter has to follow the sheet data in the schema's order, hence its place in the tail.
  if (sheet.autofilter) {
    tail += "<autoFilter ref=\"";
    detail::append_cell_reference(tail, sheet.autofilter->first_row,
                                  sheet.autofilter->first_column);
    tail += ':';
    detail::append_cell_reference(tail, sheet.autofilter->last_row, sheet.autofilter->last_column);
    tail += "\"/>";
  }
  tail += "</worksheet>";
}

Expected<Bytes, WriterError> WorkbookWriter::State::package() {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (target == nullptr) {
    zip_error_fini(&error);
    return make_unexpected(WriterError::kPackageFailed);
  }
  // Kept past zip_close, which hands the finished archive back through it.
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (archive == nullptr) {
    // Two references are held at this point, from creating the source and from keeping it; a
    // failed open takes over neither.
    zip_source_free(target);
    zip_source_free(target);
    return make_unexpected(WriterError::kPackageFailed);
  }
  // These strings and the sheet buffers must live until zip_close(): the sources added below only
  // point to their bytes, which libzip reads when it closes the archive.
  const std::string content_types = content_types_part();
  const std::string root_rels = std::string(detail::kXmlDeclaration) + "<Relationships xmlns=\"" +
                                std::string(detail::kPackageRelationshipsNamespace) +
                                "\"><Relationship Id=\"rId1\" Type=\"" +
                                std::string(detail::kRelationshipsNamespace) +
                                "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  // Not const like its neighbours, because it holds the sheet names and is wiped once the archive
  // is closed.
  std::string workbook = workbook_part();
  const std::string workbook_rels = workbook_rels_part();
  const std::string styles = styles_part();

  bool ok = true;
  const auto add = [&](const std::string& name, std::vector<zip_buffer_fragment_t> fragments) {
    // After a first failure the remaining calls do nothing, so the cleanup can wait until all
    // parts have been tried.
    if (!ok) return;
    zip_source_t* source =
        zip_source_buffer_fragment(archive, fragments.data(), fragments.size(), 0);
    if (source == nullptr) {
      ok = false;
      return;
    }
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // The archive takes over a source only when the add succeeds; until then it has to be freed
      // here.
      zip_source_free(source);
      ok = false;
      return;
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    // With the fixed entry time, the package does not depend on when it is saved.
    ok = zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE, 6) == 0 &&
         zip_file_set_dostime(archive, entry, detail::kEntryDosTime, detail::kEntryDosDate, 0) == 0;
  };
  const auto whole = [](const std::string& text) {
    // The cast only satisfies libzip's fragment type. The source is created without ownership and
    // does not free these bytes.
    return std::vector<zip_buffer_fragment_t>{
        {reinterpret_cast<zip_uint8_t*>(const_cast<char*>(text.data())), text.size()}};
  };
  add(std::string(detail::kContentTypesPart), whole(content_types));
  add(std::string(detail::kRootRelsPart), whole(root_rels));
  add(std::string(detail::kWorkbookPart), whole(workbook));
  add(std::string(detail::kWorkbookRelsPart), whole(workbook_rels));
  add(std::string(detail::kStylesPart), whole(styles));
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    std::vector<zip_buffer_fragment_t> fragments;
    // The three pieces become one entry without being joined in memory first, which spares a copy
    // of a large rows buffer.
    for (std::string* piece : {&sheets[i].head, &sheets[i].rows, &sheets[i].tail}) {
      if (piece->empty()) continue;
      fragments.push_back({reinterpret_cast<zip_uint8_t*>(piece->data()),
                           static_cast<zip_uint64_t>(piece->size())});
    }
    add("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", fragments);
  }
  if (!ok || zip_close(archive) != 0) {
    // Needed in both cases: after an earlier failure zip_close() is not even called, and when it
    // fails it leaves the archive open. Discarding drops the archive's hold on `target`, and the
    // next line drops the kept one.
    zip_discard(archive);
    zip_source_free(target);
    wipe(workbook);
    return make_unexpected(WriterError::kPackageFailed);
  }
  wipe(workbook);
  Bytes bytes;
  zip_stat_t stat;
  zip_stat_init(&stat);
  // The kept source now holds the finished archive, and its size decides how much to allocate and
  // read.
  if (zip_source_stat(target, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
      zip_source_open(target) != 0) {
    zip_source_free(target);
    return make_unexpected(WriterError::kPackageFailed);
  }
  bytes.resize(static_cast<std::size_t>(stat.size));
  const zip_int64_t read = zip_source_read(target, bytes.data(), bytes.size());
  zip_source_close(target);
  zip_source_free(target);
  // Fewer bytes than announced count as a failure, never as a shorter package.
  if (read < 0 || static_cast<std::uint64_t>(read) != bytes.size()) {
    return make_unexpected(WriterError::kPackageFailed);
  }
  return bytes;
}

Expected<Bytes, WriterError> WorkbookWriter::save() {
  if (state_->saved || state_->sheets.empty()) return make_unexpected(WriterError::kNoSheet);
  // Set before the work begins, so a failed save cannot be tried again with this writer.
  state_->saved = true;
  for (std::size_t i = 0; i < state_->sheets.size(); ++i) {
    state_->finish_sheet(state_->sheets[i], i == 0);
  }
  return state_->package();
}

}  // namespace xlsx
