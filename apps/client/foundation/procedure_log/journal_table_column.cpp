/*
 * Looks up a column's stored key and default visibility in one constant table, whose row number is
 * the column's enum value. storageKey and shownByDefault cast the enum to reach the row, and
 * columnForStorageKey goes the other way by scanning the keys. A row out of step with the enum
 * would attach keys and defaults to the wrong columns.
 */
#include "client/foundation/procedure_log/journal_table_column.h"

namespace tavrel::client::procedure_log {
namespace {

struct ColumnEntry {
  const char* key;
  // Changing a default also changes how stored layouts without a column list read back, since they
  // take the standard columns.
  bool shown;
};

// In enum order. Frozen keys: they are stored on the device.
constexpr ColumnEntry kColumns[kJournalTableColumnCount] = {
    {"date", true},        {"patient", true},      {"birth_date", false}, {"age", false},
    {"sex", false},        {"tags", true},         {"pathology", true},   {"side", true},
    {"surgery", true},     {"laboratory", true},   {"duration", false},   {"codification", true},
    {"ccam_total", false}, {"over_fee", true},     {"total", false},      {"payment", true},
    {"received", false},   {"outstanding", false}, {"follow_up", true},   {"adverse_event", false},
};

}  // namespace

const std::array<JournalTableColumn, kJournalTableColumnCount>& allJournalColumns() {
  static const auto kAll = [] {
    std::array<JournalTableColumn, kJournalTableColumnCount> all{};
    for (int i = 0; i < kJournalTableColumnCount; ++i) all[i] = static_cast<JournalTableColumn>(i);
    return all;
  }();
  return kAll;
}

QString storageKey(JournalTableColumn column) {
  return QLatin1StringView(kColumns[static_cast<int>(column)].key);
}

std::optional<JournalTableColumn> columnForStorageKey(const QString& key) {
  for (int i = 0; i < kJournalTableColumnCount; ++i) {
    if (key == QLatin1StringView(kColumns[i].key)) return static_cast<JournalTableColumn>(i);
  }
  return std::nullopt;
}

bool shownByDefault(JournalTableColumn column) { return kColumns[static_cast<int>(column)].shown; }

}  // namespace tavrel::client::procedure_log
