#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expected/expected.h"
#include "xlsx/writer_error.h"

// An XLSX workbook built in memory: sheets of typed cells (inline texts,
// numbers, booleans, dates as 1900-system serials), cell formats (bold font,
// number format), a frozen header, an autofilter and column widths, saved as
// one ZIP package into a byte buffer. No file is opened at any point, and
// every entry of the package carries the same fixed time, so equal calls give
// equal bytes. The working buffers are zeroed before they are released, as
// they hold the plain cell texts.
//
// Thread rules: one writer is used by one thread at a time.
namespace xlsx {

using Bytes = std::vector<std::uint8_t>;

// A cell format added to the workbook; 0 is the default (regular font,
// General number format).
using FormatId = std::uint32_t;

struct CellFormat {
  bool bold = false;
  // A number format code such as "0.00%" or "dd/mm/yyyy"; empty for General.
  std::string number_format;
};

class WorkbookWriter {
 public:
  WorkbookWriter();
  ~WorkbookWriter();
  WorkbookWriter(const WorkbookWriter&) = delete;
  WorkbookWriter& operator=(const WorkbookWriter&) = delete;

  // Adds a format shared by every sheet; equal formats get the same id.
  FormatId add_format(const CellFormat& format);

  // Starts a new sheet after the others; the cell calls below write to it.
  // Errors: kSheetNameInvalid (empty, over 31 characters, not UTF-8, holding
  // a character below U+0020 or one of * / : ? [ \ ], starting or ending with
  // an apostrophe), kSheetNameTaken (equal to an earlier name with ASCII
  // letters compared without case).
  tavrel::Expected<void, WriterError> add_sheet(std::string_view name);

  // Cells of the current sheet, rows and columns counted from 0, written in
  // ascending row order and, within a row, ascending column order. Errors for
  // every call: kNoSheet, kCellOutsideSheet, kCellOutOfOrder, kFormatUnknown.
  // Texts: kTextNotUtf8, kTextTooLong (over 32,767 characters).
  tavrel::Expected<void, WriterError> write_text(std::uint64_t row, std::uint64_t column,
                                                 std::string_view text, FormatId format = 0);
  // Errors also kNumberNotFinite.
  tavrel::Expected<void, WriterError> write_number(std::uint64_t row, std::uint64_t column,
                                                   double value, FormatId format = 0);
  tavrel::Expected<void, WriterError> write_boolean(std::uint64_t row, std::uint64_t column,
                                                    bool value, FormatId format = 0);
  // The date as its serial (a date format should be given). Errors also
  // kDateInvalid, kDateOutOfRange (outside the years 1900 to 9999).
  tavrel::Expected<void, WriterError> write_date(std::uint64_t row, std::uint64_t column,
                                                 std::chrono::year_month_day date, FormatId format);

  // Keeps the first `rows` rows of the current sheet in view while scrolling.
  // Errors: kNoSheet, kCellOutsideSheet.
  tavrel::Expected<void, WriterError> freeze_rows(std::uint64_t rows);
  // A filter over the rectangle from (first_row, first_column) to
  // (last_row, last_column), both included. Errors: kNoSheet,
  // kCellOutsideSheet (also for a rectangle whose last cell comes first).
  tavrel::Expected<void, WriterError> set_autofilter(std::uint64_t first_row,
                                                     std::uint64_t first_column,
                                                     std::uint64_t last_row,
                                                     std::uint64_t last_column);
  // Gives every used column of the current sheet the width of its widest
  // cell, estimated from its characters, but at most `max_pixels` pixels
  // (at the default font, 7 pixels per character unit). Errors: kNoSheet.
  tavrel::Expected<void, WriterError> autofit_columns(std::uint32_t max_pixels);

  // The package bytes, owned by the caller. The writer can write no more
  // afterwards. Errors: kNoSheet when no sheet was added, kPackageFailed when
  // the archive library fails.
  tavrel::Expected<Bytes, WriterError> save();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace xlsx
