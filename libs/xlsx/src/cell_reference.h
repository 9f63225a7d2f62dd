#pragma once

#include <charconv>
#include <cstdint>
#include <string>

// Cell references in A1 form: the column as letters (A to XFD), the row as
// its number counted from 1.
namespace xlsx::detail {

inline void append_column_letters(std::string& out, std::uint64_t column) {
  char letters[4];
  int n = 0;
  for (std::uint64_t c = column + 1; c > 0; c = (c - 1) / 26) {
    letters[n++] = static_cast<char>('A' + (c - 1) % 26);
  }
  while (n > 0) out += letters[--n];
}

// The row's number, counted from 1.
inline void append_row_number(std::string& out, std::uint64_t row) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, row + 1).ptr);
}

// "B3" for row 2, column 1 (both from 0).
inline void append_cell_reference(std::string& out, std::uint64_t row, std::uint64_t column) {
  append_column_letters(out, column);
  append_row_number(out, row);
}

// "$B$3" for row 2, column 1.
inline void append_absolute_reference(std::string& out, std::uint64_t row, std::uint64_t column) {
  out += '$';
  append_column_letters(out, column);
  out += '$';
  append_row_number(out, row);
}

}  // namespace xlsx::detail
