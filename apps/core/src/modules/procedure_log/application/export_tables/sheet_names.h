#pragma once

#include <string>
#include <string_view>
#include <vector>

// Sheet names made from table titles. Pure functions; any thread.
namespace tavrel::core::procedure_log {

// The name of a new sheet titled `title`, given the names of the sheets
// already added: the title without * / : ? [ \ ], cut to 31 characters,
// trimmed of white space and then of apostrophes at both ends (repeated while
// that removes something), "Export" when nothing is left; while it equals an earlier name in
// Unicode lower case, the name cut to leave room for " (n)" followed by that suffix, n counting
// from
// 2. Titles Actes, Actes and ACTES give Actes, Actes (2) and ACTES (3).
std::string unique_sheet_name(std::string_view title, const std::vector<std::string>& taken);

}  // namespace tavrel::core::procedure_log
