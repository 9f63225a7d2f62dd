// The floor: one row per stored procedure in a bare SQLite table, with the
// same texts, measured with the same questions in SQL.
#pragma once

#include <map>
#include <string>

#include "long_history/support.h"

namespace tavrel::core::long_history {

// db_size, unlock (the opening and a count), first_page and two_filters.
std::map<std::string, double> floor_measures(const Options& o, const fs::path& scratch);

}  // namespace tavrel::core::long_history
