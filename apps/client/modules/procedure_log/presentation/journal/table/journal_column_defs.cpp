/*
 * Builds the journal table's column definitions from one constant table and answers lookups on
 * them. The first call to journalColumnDefs joins the rows of kDefs with their localised titles
 * and keeps the result, which columnDef reads by position and sizingOf copies from. Sort keys go
 * to names and back through kSortNames. Both constant tables are indexed by enum value, so their
 * order must follow the enums.
 */
#include "client/modules/procedure_log/presentation/journal/table/journal_column_defs.h"

#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::journal {
namespace {

using bridge::SortField;
using procedure_log::JournalTableColumn;
using C = JournalTableColumn;
using F = JournalFilter;
using S = SortField;

// A JournalColumnDef without its title, so that the table can be constexpr; the title is added at
// first use.
struct DefRow {
  C column;
  double width;
  int flex;
  std::optional<S> sort;
  std::optional<F> filter;
  bool numeric;
};

constexpr std::optional<S> kNoSort;
constexpr std::optional<F> kNoFilter;

// Fixed widths and weights in logical pixels; the follow-up column is 116
// wide so that its longest badge fits beside the filter button.
constexpr DefRow kDefs[] = {
    {C::date, 100, 0, S::surgeryDate, F::date, false},
    {C::patient, 190, 3, S::patient, kNoFilter, false},
    {C::birthDate, 110, 0, kNoSort, kNoFilter, false},
    {C::age, 90, 0, kNoSort, kNoFilter, false},
    {C::sex, 80, 0, kNoSort, kNoFilter, false},
    {C::tags, 140, 1, kNoSort, F::tags, false},
    {C::pathology, 190, 3, S::pathology, F::pathology, false},
    {C::side, 90, 0, kNoSort, F::side, false},
    {C::surgery, 190, 3, S::surgeryType, F::surgery, false},
    {C::laboratory, 120, 1, kNoSort, F::laboratory, false},
    {C::duration, 90, 0, kNoSort, kNoFilter, false},
    {C::codification, 120, 1, kNoSort, F::codification, false},
    {C::ccamTotal, 120, 0, S::ccamTotal, kNoFilter, true},
    {C::overFee, 120, 0, S::overFee, F::overFee, true},
    {C::total, 110, 0, S::total, kNoFilter, true},
    {C::payment, 110, 0, kNoSort, F::payment, false},
    {C::received, 110, 0, S::received, kNoFilter, true},
    {C::outstanding, 120, 0, S::outstanding, kNoFilter, true},
    {C::followUp, 116, 0, kNoSort, F::followUp, false},
    {C::adverseEvent, 170, 0, kNoSort, kNoFilter, false},
};
// Checks the number of rows only: two swapped rows still compile and give each column the other's
// definition.
static_assert(std::size(kDefs) == procedure_log::kJournalTableColumnCount);

// One name per SortField value, in enum order: "pathology" is at index 2, so it names the field
// whose value is 2.
constexpr const char* kSortNames[] = {"surgeryDate", "patient",  "pathology",
                                      "surgeryType", "overFee",  "ccamTotal",
                                      "total",       "received", "outstanding"};

}  // namespace

const std::vector<JournalColumnDef>& journalColumnDefs() {
  static const std::vector<JournalColumnDef> defs = [] {
    std::vector<JournalColumnDef> all;
    for (const DefRow& row : kDefs) {
      all.push_back({row.column, l10n::journalColumn(row.column), row.width, row.flex, row.sort,
                     row.filter, row.numeric});
    }
    return all;
  }();
  return defs;
}

// Indexes without a bounds check: C::tags is row 5 of kDefs, counted from 0, so its enum value has
// to be 5.
const JournalColumnDef& columnDef(JournalTableColumn column) {
  return journalColumnDefs()[static_cast<size_t>(column)];
}

std::vector<ColumnSizing> sizingOf(const std::vector<JournalTableColumn>& columns) {
  std::vector<ColumnSizing> sizing;
  sizing.reserve(columns.size());
  for (JournalTableColumn column : columns) {
    const JournalColumnDef& def = columnDef(column);
    sizing.push_back({column, def.width, def.flex});
  }
  return sizing;
}

QString sortName(SortField field) {
  return QString::fromLatin1(kSortNames[static_cast<int>(field)]);
}

// An exact, case-sensitive match. An unknown or empty name gives nullopt; "surgeryType", at index
// 3, gives the field whose value is 3.
std::optional<SortField> sortNamed(const QString& name) {
  for (int i = 0; i < static_cast<int>(std::size(kSortNames)); ++i) {
    if (name == QLatin1String(kSortNames[i])) return static_cast<SortField>(i);
  }
  return std::nullopt;
}

}  // namespace tavrel::client::journal
