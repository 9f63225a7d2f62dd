/*
 * Opens a dBase table and resolves the columns a reader asks for, handing both back together so
 * that records can then be read from the same table.
 */
#include "ccam/ingest/table_reading.h"

namespace ccam::ingest {

tavrel::Expected<std::pair<DbfTable, std::vector<DbfColumn>>, IngestError> open_table_columns(
    TableSource& source, std::string_view table, std::initializer_list<std::string_view> columns) {
  auto dbf = read_dbf_table(source, table);
  if (!dbf) return tavrel::make_unexpected(std::move(dbf).error());
  std::vector<DbfColumn> found;
  found.reserve(columns.size());
  for (const auto name : columns) {
    auto column = dbf_column(*dbf, name);
    if (!column) return tavrel::make_unexpected(std::move(column).error());
    // Pushing in request order is what lets the row lambdas address columns by position.
    found.push_back(std::move(*column));
  }
  return std::make_pair(std::move(*dbf), std::move(found));
}

}  // namespace ccam::ingest
