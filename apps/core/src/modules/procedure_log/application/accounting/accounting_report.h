// The fee ledger of a date range as the core builds it: one line per live
// procedure operated in the range, grouped by week, month or year, with
// totals per group and for the range, and the receipts (payments dated in
// the range, whatever the surgery date). Amounts in euro cents, rates in
// hundredths of a percent; counts are machine-size here and saturate only
// on their way out. Plain value types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crypto/uuid.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/timeframe_range.h"

namespace tavrel::core::procedure_log {

enum class AccountingGrouping : std::uint8_t { week = 0, month = 1, year = 2 };

struct AccountingTotals {
  std::uint64_t procedures = 0;
  // The over-fees that are entered.
  std::int64_t over_fee = 0;
  std::int64_t ccam_amount = 0;
  std::int64_t total = 0;
  std::int64_t redevance = 0;
  std::int64_t net = 0;
  std::int64_t received = 0;
  std::int64_t outstanding = 0;
  // Lines with an outstanding amount above 0.
  std::uint64_t to_collect = 0;
  std::uint64_t billing_pending = 0;
  std::uint64_t unpriced = 0;

  friend bool operator==(const AccountingTotals&, const AccountingTotals&) = default;
};

struct AccountingLine {
  crypto::Uuid procedure_id;
  CalendarDate surgery_date = kEpochDate;
  std::string last_name;
  std::string first_name;
  // As entered; an entered 0 is present.
  std::optional<std::int64_t> over_fee;
  // 0 when the procedure has no act or no billing profile is set.
  std::int64_t ccam_amount = 0;
  std::int64_t total = 0;
  std::uint16_t redevance_rate = 0;
  std::int64_t redevance = 0;
  std::int64_t net = 0;
  // Every payment of the procedure, whatever its date.
  std::int64_t received = 0;
  std::int64_t outstanding = 0;
  PaymentStatus payment_status = PaymentStatus::unpaid;
  // No billed act, or acts without an entered over-fee.
  bool billing_pending = false;
  // The tariff of its acts is not known.
  bool tariff_unknown = false;

  friend bool operator==(const AccountingLine&, const AccountingLine&) = default;
};

struct AccountingGroup {
  // The period, cut to the report's range.
  CalendarDate start = kEpochDate;
  CalendarDate end = kEpochDate;
  AccountingTotals totals;
  std::uint16_t min_redevance_rate = 0;
  std::uint16_t max_redevance_rate = 0;
  std::vector<AccountingLine> rows;

  friend bool operator==(const AccountingGroup&, const AccountingGroup&) = default;
};

struct AccountingReceipts {
  std::uint64_t payments = 0;
  std::int64_t received = 0;
  std::int64_t ccam = 0;
  std::int64_t over_fee = 0;
  std::int64_t other = 0;
  std::int64_t unspecified = 0;

  friend bool operator==(const AccountingReceipts&, const AccountingReceipts&) = default;
};

struct AccountingReport {
  DayRange range;
  AccountingGrouping grouping = AccountingGrouping::month;
  bool profile_set = false;
  AccountingTotals totals;
  std::uint16_t min_redevance_rate = 0;
  std::uint16_t max_redevance_rate = 0;
  AccountingReceipts receipts;
  // In date order; a period without procedure has no group.
  std::vector<AccountingGroup> groups;

  friend bool operator==(const AccountingReport&, const AccountingReport&) = default;
};

}  // namespace tavrel::core::procedure_log
