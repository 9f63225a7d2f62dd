#pragma once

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

// "B3" for row 2, column 1 (both from 0).
inline void append_cell_reference(std::string& out, std::uint64_t row, std::uint64_t column) {
  append_column_letters(out, column);
  out += std::to_string(row + 1);
}

// "$B$3" for row 2, column 1.
inline void append_absolute_reference(std::string& out, std::uint64_t row, std::uint64_t column) {
  out += '$';
  append_column_letters(out, column);
  out += '$';
  out += std::to_string(row + 1);
}

}  // namespace xlsx::detail
