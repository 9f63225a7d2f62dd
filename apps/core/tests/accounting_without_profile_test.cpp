// The accounting report through the bridge's dispatch on a vault with no
// billing profile: the weekly and monthly ledgers of the log the profiled
// tests read, compared field by field. Without a profile no CCAM amount can
// be computed: every procedure with acts is unpriced at 0, so its
// redevance is 0 too, nothing is outstanding, and only a settled procedure
// is paid.
#include <gtest/gtest.h>

#include "ledger_fixture.h"

namespace tavrel::core::testing {
namespace {

using bridge::AccountingGroup;
using bridge::AccountingRow;
using bridge::AccountingTotals;
using procedure_log::PaymentStatus;

// A row of the log at 10 %: CCAM and redevance 0, total and net the
// over-fee, nothing outstanding.
AccountingRow row(std::uint8_t n, core::CalendarDate date, std::optional<std::int64_t> over_fee,
                  std::int64_t received, PaymentStatus status, bool incomplete, bool unpriced) {
  const std::int64_t total = over_fee.value_or(0);
  return {id_text(n), date,  "",       "", over_fee, 0,          total,   1000,
          0,          total, received, 0,  status,   incomplete, unpriced};
}

class AccountingWithoutProfile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    open_reporting_log(weekly_log(), reporting_acts(), false, [] {});
  }

  static bridge::AccountingReport expected(core::DateRange range,
                                           procedure_log::AccountingGrouping grouping) {
    bridge::AccountingReport report;
    report.range = range;
    report.grouping = grouping;
    report.profile_set = false;
    report.min_redevance_rate = 1000;
    report.max_redevance_rate = 1000;
    // Receipts do not depend on the profile: the payments dated in the
    // range on live procedures, as with one.
    report.receipts = {5, 22000, 16000, 2000, 3000, 1000};
    return report;
  }
};

// 1 (12-24): B, no over-fee, 10.00 received: partial, never paid.
const AccountingRow one =
    row(1, day(2024, 12, 24), std::nullopt, 1000, PaymentStatus::partial, true, true);
// 2 (12-25): A, over-fee 50.00, 90.00 received: partial although the
// over-fee is covered, since nothing is due without a profile.
const AccountingRow two =
    row(2, day(2024, 12, 25), 5000, 9000, PaymentStatus::partial, false, true);
// 3 (12-29): B and an absent act, no over-fee, nothing received.
const AccountingRow three =
    row(3, day(2024, 12, 29), std::nullopt, 0, PaymentStatus::unpaid, true, true);
// 4 (12-30): no act (so not unpriced), settled while underpaid: paid.
const AccountingRow four = row(4, day(2024, 12, 30), 7000, 3000, PaymentStatus::paid, true, false);
// 6 then 5 (01-05, 6 created first): 6 received more than its over-fee and
// is still only partial.
const AccountingRow six = row(6, day(2025, 1, 5), 4999, 10000, PaymentStatus::partial, false, true);
const AccountingRow five = row(5, day(2025, 1, 5), 0, 0, PaymentStatus::unpaid, false, true);
const AccountingRow eight = row(8, day(2025, 1, 7), 0, 0, PaymentStatus::unpaid, false, true);
// 9 (01-08): A, no over-fee.
const AccountingRow nine =
    row(9, day(2025, 1, 8), std::nullopt, 0, PaymentStatus::unpaid, true, true);

TEST_F(AccountingWithoutProfile, WeeklyLedgerAroundTheYearEnd) {
  // procedures, over-fees, CCAM, total, redevance, net, received,
  // outstanding, to collect, billing pending, unpriced.
  const AccountingTotals first{2, 5000, 0, 5000, 0, 5000, 9000, 0, 0, 1, 2};
  const AccountingTotals second{3, 11999, 0, 11999, 0, 11999, 13000, 0, 0, 1, 2};
  const AccountingTotals third{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  bridge::AccountingReport report = expected(week_range(), procedure_log::AccountingGrouping::week);
  report.totals = {6, 16999, 0, 16999, 0, 16999, 22000, 0, 0, 2, 5};
  report.groups = {
      AccountingGroup{day(2024, 12, 25), day(2024, 12, 29), first, 1000, 1000, {two, three}},
      AccountingGroup{day(2024, 12, 30), day(2025, 1, 5), second, 1000, 1000, {four, six, five}},
      AccountingGroup{day(2025, 1, 6), day(2025, 1, 7), third, 1000, 1000, {eight}},
  };
  EXPECT_EQ(accounting_report_call(week_range()),
            success_reply(report, &bridge::encode_accounting_report));
}

TEST_F(AccountingWithoutProfile, MonthlyAndYearlyLedgersOverTwoMonths) {
  // December: 1, 2, 3, 4; over-fees 5000 + 7000; received 1000 + 9000 +
  // 3000; billing pending 1, 3, 4; unpriced 1, 2, 3. January: 6, 5, 8, 9;
  // over-fees 4999; received 10000; billing pending 9; unpriced all four.
  const AccountingTotals december{4, 12000, 0, 12000, 0, 12000, 13000, 0, 0, 3, 3};
  const AccountingTotals january{4, 4999, 0, 4999, 0, 4999, 10000, 0, 0, 1, 4};
  const core::DateRange range{day(2024, 12, 1), day(2025, 1, 31)};
  for (const auto grouping :
       {procedure_log::AccountingGrouping::month, procedure_log::AccountingGrouping::year}) {
    SCOPED_TRACE(static_cast<int>(grouping));
    bridge::AccountingReport report = expected(range, grouping);
    report.totals = {8, 16999, 0, 16999, 0, 16999, 23000, 0, 0, 4, 7};
    report.groups = {
        AccountingGroup{
            day(2024, 12, 1), day(2024, 12, 31), december, 1000, 1000, {one, two, three, four}},
        AccountingGroup{
            day(2025, 1, 1), day(2025, 1, 31), january, 1000, 1000, {six, five, eight, nine}},
    };
    EXPECT_EQ(accounting_report_call(range, grouping),
              success_reply(report, &bridge::encode_accounting_report));
  }
}

}  // namespace
}  // namespace tavrel::core::testing
