#pragma once

#include <QString>
#include <array>
#include <optional>

// The columns of the journal's table, in their fixed order (the enum
// order, which the stored layout's widths follow). Each carries the key
// under which a stored layout names it and whether a new table shows it.
//
// Thread rules: constants and pure functions; any thread.
namespace tavrel::client::procedure_log {

enum class JournalTableColumn : int {
  date,
  patient,
  birthDate,
  age,
  sex,
  tags,
  pathology,
  side,
  surgery,
  laboratory,
  duration,
  codification,
  ccamTotal,
  overFee,
  total,
  payment,
  received,
  outstanding,
  followUp,
  adverseEvent,
};

inline constexpr int kJournalTableColumnCount = 20;

// Every column in enum order.
const std::array<JournalTableColumn, kJournalTableColumnCount>& allJournalColumns();

// The key a stored layout uses for the column ("birth_date"). Frozen: it
// reaches the device's preferences.
QString storageKey(JournalTableColumn column);

// The column stored under `key`, or none.
std::optional<JournalTableColumn> columnForStorageKey(const QString& key);

// Whether a new table shows the column.
bool shownByDefault(JournalTableColumn column);

}  // namespace tavrel::client::procedure_log
