// Builds the fee ledger of a range from the stored procedures: selection,
// the price of each procedure with acts, the redevance at the rate in force
// on its surgery date, the payment state, the grouping and the totals.
// Pure functions over what the caller loaded; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>

#include "modules/procedure_log/application/accounting/accounting_report.h"
#include "modules/procedure_log/domain/entry_content.h"
#include "modules/procedure_log/domain/procedure_entry.h"
#include "modules/procedure_log/domain/redevance_schedule.h"

namespace tavrel::core::procedure_log {

// The price of one procedure's acts, for the ledger.
struct LedgerPrice {
  // The sum of its billable act lines; 0 without a billing profile.
  std::int64_t ccam_amount = 0;
  // A missing profile, a date outside the nomenclature's history, an act
  // not in the nomenclature or without tariff.
  bool tariff_unknown = false;
};

// Prices one stored procedure that has at least one billed act.
using LedgerPricer = std::function<LedgerPrice(const ProcedureEntry&)>;

// The lowest and highest rate in force on some day from `first` to `last`:
// the rate of the first day, then every change dated after it and on or
// before the last day.
std::pair<std::uint16_t, std::uint16_t> rate_span(const RedevanceSchedule& schedule,
                                                  const CalendarDate& first,
                                                  const CalendarDate& last);

// The ledger of `range` grouped by `grouping`. `entries`: every stored
// procedure, deleted ones included (they are left out). REQUIRES: a valid
// range.
AccountingReport build_accounting_ledger(std::span<const ProcedureEntry> entries,
                                         const DayRange& range, AccountingGrouping grouping,
                                         const LedgerPricer& pricing,
                                         const RedevanceSchedule& redevance, bool profile_set);

}  // namespace tavrel::core::procedure_log
