#pragma once

#include <cstdint>
#include <string_view>

namespace xlsx {

// Why the workbook writer refused a call. Each has a fixed English message.
enum class WriterError : std::uint8_t {
  kNoSheet,
  kSheetNameInvalid,
  kSheetNameTaken,
  kCellOutsideSheet,
  kCellOutOfOrder,
  kDateOutOfRange,
  kDateInvalid,
  kNumberNotFinite,
  kTextNotUtf8,
  kTextTooLong,
  kFormatUnknown,
  kPackageFailed,
};

// The fixed message of `error`; the view refers to static storage.
std::string_view writer_error_message(WriterError error);

}  // namespace xlsx
