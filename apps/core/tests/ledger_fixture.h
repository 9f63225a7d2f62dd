#pragma once

// The log the ledger tests read: nine procedures around the 2024 year end
// (one the day before the weekly range, one deleted, one restored, two on
// one day, one the day after), and the accounting request over it.
#include <string>
#include <vector>

#include "reporting_fixture.h"

namespace tavrel::core::testing {

inline std::vector<ProcedureEntry> weekly_log() {
  using procedure_log::PaymentKind;
  using procedure_log::testing::payment;
  using procedure_log::testing::ymd;
  std::vector<ProcedureEntry> log;
  // 1: the day before the range; its payment is dated inside it.
  log.push_back(stored(1, ymd(2024, 12, 24)));
  log.back().content.acts = {act(kActB)};
  log.back().content.payments = {payment(1000, std::nullopt, 1, ymd(2024, 12, 26))};
  // 2: Wednesday, the first day: act A at 100.00, over-fee 50.00, partly paid
  // (one payment after the range).
  log.push_back(stored(2, ymd(2024, 12, 25)));
  log.back().content.acts = {act(kActA)};
  log.back().content.over_fee = 5000;
  log.back().content.payments = {payment(6000, PaymentKind::ccam, 2, ymd(2024, 12, 25)),
                                 payment(2000, PaymentKind::overFee, 3, ymd(2025, 1, 2)),
                                 payment(1000, std::nullopt, 4, ymd(2025, 2, 1))};
  // 3: Sunday: act B and an act absent from the nomenclature, no over-fee.
  log.push_back(stored(3, ymd(2024, 12, 29)));
  log.back().content.acts = {act(kActB), act(kActAbsent)};
  // 4: Monday: no act, over-fee 70.00, settled while underpaid.
  log.push_back(stored(4, ymd(2024, 12, 30)));
  log.back().content.over_fee = 7000;
  log.back().content.settled = true;
  log.back().content.payments = {payment(3000, PaymentKind::other, 5, ymd(2024, 12, 30))};
  // 5 and 6 on one Sunday; 6 was created first.
  log.push_back(stored(5, ymd(2025, 1, 5), 2000));
  log.back().content.acts = {act(kActA)};
  log.back().content.over_fee = 0;
  log.push_back(stored(6, ymd(2025, 1, 5), 1000));
  log.back().content.acts = {act(kActB)};
  log.back().content.over_fee = 4999;
  log.back().content.payments = {payment(10000, PaymentKind::ccam, 6, ymd(2025, 1, 5))};
  // 7: deleted, with a payment in the range.
  log.push_back(stored(7, ymd(2025, 1, 6)));
  log.back().deleted_at = UtcTime{std::chrono::hours{1}};
  log.back().content.payments = {payment(500, PaymentKind::ccam, 7, ymd(2025, 1, 6))};
  // 8: Tuesday, the last day, restored after a deletion.
  log.push_back(stored(8, ymd(2025, 1, 7)));
  log.back().updated_at = UtcTime{std::chrono::hours{2}};
  log.back().content.acts = {act(kActA)};
  log.back().content.over_fee = 0;
  // 9: the day after.
  log.push_back(stored(9, ymd(2025, 1, 8)));
  log.back().content.acts = {act(kActA)};
  return log;
}

// The identifier text of the log's procedure `n`.
inline std::string id_text(std::uint8_t n) {
  return procedure_log::testing::id(n, 0x60).to_string();
}

// Wednesday 2024-12-25 to Tuesday 2025-01-07: three weekly groups.
inline core::DateRange week_range() { return {day(2024, 12, 25), day(2025, 1, 7)}; }

// The accounting report operation through dispatch.
inline std::optional<Message> accounting_report_call(
    core::DateRange range,
    procedure_log::AccountingGrouping grouping = procedure_log::AccountingGrouping::week) {
  return report_call(2, written([&](bridge::ReplyWriter& w) {
                       bridge::encode_accounting_request(w, {range, grouping});
                     }));
}

}  // namespace tavrel::core::testing
