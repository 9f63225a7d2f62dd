#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "expected/expected.h"

// A bounded reader of XLSX workbooks from outside: it lists the sheets and
// yields the cells of a sheet in document order with their positions and
// typed values. Parts are streamed through expat in small reads; every read
// takes its inflated bytes off one allowance of 256 MiB per call, and the
// shared-texts table holds at most 1,000,000 texts. Callers run
// check_workbook_limits on the bytes first.
//
// Thread rules: a reader may be used by one thread at a time; it borrows the
// file's bytes, which must outlive it.
namespace xlsx {

enum class ReadFailure : std::uint8_t {
  kNotAWorkbook,
  kPartMissing,
  kPartUnreadable,
  kXmlDamaged,
  kTooLarge,
  kCellReferenceInvalid,
  kSheetUnknown,
  // The shared-texts part holds more than 1,000,000 texts, whatever it
  // announces.
  kTooManyTexts,
};

// The fixed English message of `failure`; static storage.
std::string_view read_failure_message(ReadFailure failure);

struct CellValue {
  enum class Kind : std::uint8_t {
    kEmpty,
    // `text`: a shared, inline or formula text, escapes decoded.
    kText,
    // `number`, with no date or time format.
    kNumber,
    // `number` is a date serial: the cell's format shows a date or time.
    kDateSerial,
    // `number` is a span of days: the format shows elapsed hours ([h]:mm).
    kDurationSerial,
    // `number` 0 or 1.
    kBoolean,
    // `text`: an ISO 8601 date-time text of a date cell.
    kIsoDateTime,
    // `text`: the error value, such as #N/A.
    kError,
  };
  Kind kind = Kind::kEmpty;
  double number = 0;
  std::string text;
};

struct SheetCell {
  // From 0, as in the writer.
  std::uint32_t row = 0;
  std::uint32_t column = 0;
  CellValue value;
};

class WorkbookReader {
 public:
  // Reads the workbook's sheet list, styles and shared texts from `file`
  // (borrowed). Errors: kNotAWorkbook (no archive, no workbook part),
  // kPartMissing, kPartUnreadable, kXmlDamaged, kTooLarge, kTooManyTexts.
  static tavrel::Expected<WorkbookReader, ReadFailure> open(std::span<const std::uint8_t> file);

  WorkbookReader(WorkbookReader&&) noexcept;
  WorkbookReader& operator=(WorkbookReader&&) noexcept;
  ~WorkbookReader();

  // The sheet names in workbook order; valid while the reader lives.
  const std::vector<std::string>& sheet_names() const;
  // Whether serials count days from 1904 instead of the 1900 system.
  bool uses_1904_dates() const;

  // Calls `visit` for each cell of the sheet at `index` (of sheet_names())
  // in document order; a cell without value is not visited. Errors:
  // kSheetUnknown, kPartMissing, kPartUnreadable, kXmlDamaged, kTooLarge,
  // kCellReferenceInvalid (also for a cell without reference whose place
  // would lie past row 1,048,576 or column XFD); cells visited before a
  // failure stay visited.
  tavrel::Expected<void, ReadFailure> read_sheet(
      std::size_t index, const std::function<void(const SheetCell&)>& visit) const;
  // As read_sheet, but `visit` says whether to go on: after it returns false
  // the read ends at once, successfully, and no further cell is visited.
  tavrel::Expected<void, ReadFailure> read_sheet_until(
      std::size_t index, const std::function<bool(const SheetCell&)>& visit) const;

 private:
  struct State;
  explicit WorkbookReader(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace xlsx
