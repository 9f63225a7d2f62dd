#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/procedure_log/journal_table_column.h"
#include "client/modules/procedure_log/presentation/journal/column_widths.h"
#include "client/modules/procedure_log/presentation/journal/journal_filter.h"

// What the journal table knows of each of its 20 columns: its title, its
// default width and share of spare width, the sort key its header sets,
// the filter button it carries and whether it holds figures (its title
// then sits on the right). How a row is drawn in each column is the rows
// model's business.
//
// Thread rules: constants and pure functions; any thread.
namespace tavrel::client::journal {

struct JournalColumnDef {
  procedure_log::JournalTableColumn column;
  QString label;
  double width;
  int flex;
  std::optional<bridge::SortField> sort;
  std::optional<JournalFilter> filter;
  bool numeric;
};

// The 20 definitions, in the columns' fixed order.
const std::vector<JournalColumnDef>& journalColumnDefs();
const JournalColumnDef& columnDef(procedure_log::JournalTableColumn column);

// The definitions of `columns`, in that order, as the widths need them.
std::vector<ColumnSizing> sizingOf(const std::vector<procedure_log::JournalTableColumn>& columns);

// "surgeryDate", the name the views use, and back.
QString sortName(bridge::SortField field);
std::optional<bridge::SortField> sortNamed(const QString& name);

}  // namespace tavrel::client::journal
