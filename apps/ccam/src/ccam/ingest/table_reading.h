// The table-reader pattern shared by every reader of the import: open the
// table, look up its columns in the reader's order (the first missing one
// fails before any record is read), visit the live records in file order and
// convert each into a row (or skip it), returning every row or the first
// error, which drops the rows read so far.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "ccam/ingest/dbf_table.h"
#include "ccam/ingest/ingest_error.h"
#include "ccam/ingest/table_source.h"
#include "expected/expected.h"

namespace ccam::ingest {

// Opens `table` and looks up `columns` in order.
tavrel::Expected<std::pair<DbfTable, std::vector<DbfColumn>>, IngestError> open_table_columns(
    TableSource& source, std::string_view table, std::initializer_list<std::string_view> columns);

// Reads every live record of `table` through `convert`, which takes the
// record and the looked-up columns (in the order given) and returns
// Expected<std::optional<Row>, IngestError>: a row, none to skip the
// record, or the error that ends the reader.
template <class Row, class Convert>
tavrel::Expected<std::vector<Row>, IngestError> read_table_rows(
    TableSource& source, std::string_view table, std::initializer_list<std::string_view> columns,
    Convert convert) {
  auto opened = open_table_columns(source, table, columns);
  if (!opened) return tavrel::make_unexpected(std::move(opened).error());
  auto& [dbf, cols] = *opened;
  std::vector<Row> rows;
  for (;;) {
    auto record = next_dbf_record(dbf);
    if (!record) return tavrel::make_unexpected(std::move(record).error());
    if (!*record) break;
    tavrel::Expected<std::optional<Row>, IngestError> row = convert(**record, cols);
    if (!row) return tavrel::make_unexpected(std::move(row).error());
    if (*row) rows.push_back(std::move(**row));
  }
  return rows;
}

}  // namespace ccam::ingest
