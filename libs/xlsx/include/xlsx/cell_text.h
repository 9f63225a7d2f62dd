#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Cell texts in a workbook's XML, so that every text comes back byte for
// byte:
// - "&", "<" and ">" become entity references, and CR becomes "&#13;"
//   (an XML reader turns a literal CR into LF);
// - characters XML cannot carry at all (U+0000 to U+001F but TAB and LF, and
//   U+FFFE, U+FFFF) are written as the workbook escape "_xHHHH_" (the UTF-16
//   unit in four upper-case hexadecimal digits);
// - a text that itself holds "_x" + four hexadecimal digits + "_" has its
//   "_" written as "_x005F_", so that reading does not turn it into a
//   character.
// Frozen: spreadsheet programs decode these escapes the same way.
// Pure functions; any thread.
namespace xlsx {

struct CellTextSize {
  // Characters (Unicode scalar values) of the text.
  std::size_t chars = 0;
  // Characters of its longest line (lines end at LF).
  std::size_t longest_line = 0;
};

// Appends the escaped form of `text` to `out`; the text's size, or none (and
// `out` unchanged) when `text` is not valid UTF-8.
std::optional<CellTextSize> append_cell_text(std::string& out, std::string_view text);

// Appends `text` as an attribute value between double quotes (the quotes not
// included): "&", "<", ">" and '"' as entity references. REQUIRES: `text` is
// valid UTF-8 holding no character below U+0020.
void append_attribute_text(std::string& out, std::string_view text);

// The text a cell holds, given the character data its XML decodes to: each
// "_xHHHH_" escape becomes its character (a pair of escapes forming a
// surrogate pair one character); an escape of a lone surrogate stays as it
// is written.
std::string decode_cell_escapes(std::string_view text);

}  // namespace xlsx
