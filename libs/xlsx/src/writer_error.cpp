/*
 * Maps a writer error code to a fixed English sentence through one switch, holding no state.
 */
#include "xlsx/writer_error.h"

namespace xlsx {

// The returned view points at a string literal, so it stays valid for the whole run and the caller
// has nothing to free.
std::string_view writer_error_message(WriterError error) {
  switch (error) {
    case WriterError::kNoSheet:
      return "the workbook has no sheet";
    case WriterError::kSheetNameInvalid:
      return "the sheet name is empty, longer than 31 characters, starts or ends with an "
             "apostrophe, or holds a character a sheet name cannot hold";
    case WriterError::kSheetNameTaken:
      return "the sheet name is already used in the workbook";
    case WriterError::kCellOutsideSheet:
      // The limits are 2^20 rows and 2^14 columns, so the last cell inside is XFD1048576.
      return "the cell lies outside the 1,048,576 rows and 16,384 columns of a sheet";
    case WriterError::kCellOutOfOrder:
      return "cells must be written row by row, each row from left to right";
    case WriterError::kDateOutOfRange:
      return "the date lies outside the years 1900 to 9999";
    case WriterError::kDateInvalid:
      return "the date does not exist in the calendar";
    case WriterError::kNumberNotFinite:
      return "the number is not finite";
    case WriterError::kTextNotUtf8:
      return "the text is not valid UTF-8";
    case WriterError::kTextTooLong:
      return "the text is longer than the 32,767 characters a cell holds";
    case WriterError::kFormatUnknown:
      return "the cell format was not added to the workbook";
    case WriterError::kPackageFailed:
      return "the workbook package could not be assembled";
  }
  // Reached when the value matches no case, such as an integer cast to the enum; it shares its
  // text with kPackageFailed.
  return "the workbook package could not be assembled";
}

}  // namespace xlsx
