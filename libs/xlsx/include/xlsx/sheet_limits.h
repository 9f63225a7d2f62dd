#pragma once

#include <cstdint>

// The bounds every workbook program shares; the writer refuses to pass them.
namespace xlsx {

inline constexpr std::uint64_t kMaxRows = 1'048'576;
inline constexpr std::uint64_t kMaxColumns = 16'384;
// The longest text a cell holds, in characters (Unicode scalar values).
inline constexpr std::uint64_t kMaxCellChars = 32'767;
inline constexpr std::uint64_t kMaxSheetNameChars = 31;
// Dates of the 1900 date system that a date-time cell can show.
inline constexpr int kMinDateYear = 1900;
inline constexpr int kMaxDateYear = 9999;

}  // namespace xlsx
