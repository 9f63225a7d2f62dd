#pragma once

#include <QDate>
#include <optional>
#include <vector>

#include "client/foundation/bridge/client_records.h"

// The schedule the redevance editor would save: none without a base rate,
// with two changes on one date, or with a change lacking its date or its
// rate (an incomplete change is never dropped silently); else the base
// rate and the changes in date order, whatever their order on screen.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::billing {

struct RedevanceRow {
  int id = 0;
  std::optional<QDate> date;
  // Hundredths of a percent, 0 to 10000.
  std::optional<int> rate;
};

// Two rows carry the same date (rows without one do not count).
bool hasDuplicateDate(const std::vector<RedevanceRow>& rows);

std::optional<bridge::RedevanceSchedule> redevanceResult(std::optional<int> baseRate,
                                                         const std::vector<RedevanceRow>& rows);

}  // namespace tavrel::client::billing
