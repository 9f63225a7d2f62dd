/*
 * Turns the rows as typed into a schedule ready to save, or into nothing if any part is missing,
 * out of range or repeated. Validation comes first, because the sort and the narrowing casts after
 * it rely on it.
 */
#include "client/modules/procedure_log/presentation/billing/redevance_result.h"

#include <QSet>
#include <algorithm>

namespace tavrel::client::billing {

bool hasDuplicateDate(const std::vector<RedevanceRow>& rows) {
  QSet<qint64> seen;
  for (const RedevanceRow& row : rows) {
    if (!row.date.has_value()) continue;
    // The day number serves as a plain integer key for the set.
    const qint64 day = row.date->toJulianDay();
    if (seen.contains(day)) return true;
    seen.insert(day);
  }
  return false;
}

std::optional<bridge::RedevanceSchedule> redevanceResult(std::optional<int> baseRate,
                                                         const std::vector<RedevanceRow>& rows) {
  const auto inRange = [](int rate) { return rate >= 0 && rate <= 10000; };
  if (!baseRate.has_value() || !inRange(*baseRate) || hasDuplicateDate(rows)) return std::nullopt;
  std::vector<RedevanceRow> sorted = rows;
  for (const RedevanceRow& row : sorted) {
    if (!row.date.has_value() || !row.date->isValid() || !row.rate.has_value() ||
        !inRange(*row.rate)) {
      return std::nullopt;
    }
  }
  // Dereferencing the dates relies on the loop above. Rows typed as 1 June, 1 March come out as
  // March, June; the caller's order is untouched, as a copy is sorted.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const RedevanceRow& a, const RedevanceRow& b) { return *a.date < *b.date; });
  std::vector<bridge::RedevanceChange> changes;
  for (const RedevanceRow& row : sorted) {
    changes.emplace_back(
        bridge::CalendarDate(row.date->year(), static_cast<quint32>(row.date->month()),
                             static_cast<quint32>(row.date->day())),
        static_cast<quint16>(*row.rate));
  }
  // The range check keeps this cast exact, since 10000 fits in 16 bits.
  return bridge::RedevanceSchedule(static_cast<quint16>(*baseRate),
                                   bridge::makeList(std::move(changes)));
}

}  // namespace tavrel::client::billing
