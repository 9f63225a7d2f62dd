// The fee ledger over a small log priced by a stub: selection and order,
// weekly groups cut to the range, redevance spans, payment states with and
// without a billing profile, receipts, and the tables of its export.
#include "modules/procedure_log/application/accounting/accounting_ledger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "entry_fixture.h"
#include "modules/procedure_log/application/accounting/accounting_export.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::id;
using testing::payment;
using testing::ymd;

// A bare procedure: no act, over-fee, payment or settlement, so each test adds just what it is
// about. The creation time matters only to order procedures of the same day, and n can be read
// back from the last byte of the id.
ProcedureEntry entry(std::uint8_t n, CalendarDate date, std::int64_t created_ms = 0) {
  ProcedureEntry e;
  e.id = id(n, 0x50);
  e.content.surgery_date = date;
  e.created_at = UtcTime{std::chrono::milliseconds{created_ms}};
  return e;
}

// One default act is enough, since the stub price does not depend on what the act is.
void with_act(ProcedureEntry& e) { e.content.acts.resize(1); }

// 12345 cents per procedure with acts; an unknown tariff for the patient
// "inconnu".
const LedgerPricer kPricer = [](const ProcedureEntry& entry) {
  // The stub gives this price even to a procedure without acts. Procedure 5 below has none and is
  // still expected at a CCAM amount of 0, so it is the ledger that leaves the price out.
  return LedgerPrice{12345, entry.content.last_name == "inconnu"};
};

// Rates are in hundredths of a percent: 1000 is 10 %, and 1250 is 12.5 %, which applies from 15
// March itself.
RedevanceSchedule march_change() {
  RedevanceSchedule schedule;
  schedule.base_rate = 1000;
  schedule.changes.emplace(ymd(2025, 3, 15), 1250);
  return schedule;
}

TEST(AccountingLedger, RateSpans) {
  const RedevanceSchedule schedule = march_change();
  using Span = std::pair<std::uint16_t, std::uint16_t>;
  EXPECT_EQ(rate_span(schedule, ymd(2025, 3, 1), ymd(2025, 3, 31)), (Span{1000, 1250}));
  // A range that starts on the day of the change already has the new rate only; the next case ends
  // one day earlier and has the old rate only.
  EXPECT_EQ(rate_span(schedule, ymd(2025, 3, 15), ymd(2025, 3, 31)), (Span{1250, 1250}));
  EXPECT_EQ(rate_span(schedule, ymd(2025, 3, 1), ymd(2025, 3, 14)), (Span{1000, 1000}));
  EXPECT_EQ(rate_span(schedule, ymd(2025, 3, 14), ymd(2025, 3, 15)), (Span{1000, 1250}));
  // A range whose end lies before its start gives the rate of the start twice, not a span back to
  // the old rate.
  EXPECT_EQ(rate_span(schedule, ymd(2025, 3, 20), ymd(2025, 3, 1)), (Span{1250, 1250}));
  EXPECT_EQ(rate_span(RedevanceSchedule{}, ymd(2025, 1, 1), ymd(2025, 12, 31)), (Span{0, 0}));
}

// Eight procedures around a two-week range: one on the day before, one on the day after and one
// deleted inside it must give no line, which leaves five. The payments are dated on purpose apart
// from the surgeries, because lines select by surgery date and receipts by payment date.
TEST(AccountingLedger, WeeklyGroupsOrderAndTotals) {
  std::vector<ProcedureEntry> log;
  log.push_back(entry(1, ymd(2024, 12, 24)));  // the day before the range
  // The procedure is out of range but its payment is not, so these 700 cents appear in the
  // receipts and in no line.
  log.back().content.payments = {payment(700, PaymentKind::other, 1, ymd(2024, 12, 26))};
  log.push_back(entry(2, ymd(2024, 12, 25)));  // Wednesday, first day
  with_act(log.back());
  // An over-fee of 0 is an entered value, unlike one left unset: with its act it makes procedure 2
  // complete, while procedure 3 stays pending.
  log.back().content.over_fee = 0;
  // The first payment is dated before the range: it counts as received on the procedure's line but
  // not in the receipts. The second has no kind and falls in the range, so it counts in both.
  log.back().content.payments = {payment(10000, PaymentKind::ccam, 2, ymd(2024, 12, 20)),
                                 payment(3000, std::nullopt, 3, ymd(2025, 1, 2))};
  // Two on 2025-01-05 (a Sunday): the earlier creation first.
  log.push_back(entry(4, ymd(2025, 1, 5), 2000));
  log.push_back(entry(3, ymd(2025, 1, 5), 1000));
  with_act(log.back());
  log.back().content.last_name = "inconnu";
  log.back().content.settled = true;
  log.push_back(entry(5, ymd(2024, 12, 30)));  // Monday
  log.back().content.over_fee = 5000;
  log.back().content.payments = {payment(6000, PaymentKind::overFee, 5, ymd(2024, 12, 30))};
  log.push_back(entry(6, ymd(2025, 1, 7)));  // Tuesday, last day
  log.push_back(entry(7, ymd(2025, 1, 1)));  // deleted, with a payment in the range
  // The mark alone excludes the procedure, whatever its time. The payment of 999 below is in the
  // range and must still be missing from the receipts, which come to 3000 + 6000 + 700 = 9700 from
  // three payments.
  log.back().deleted_at = UtcTime{};
  log.back().content.payments = {payment(999, PaymentKind::ccam, 7, ymd(2025, 1, 1))};
  log.push_back(entry(8, ymd(2025, 1, 8)));  // the day after

  // A flat 10 % without changes, and a billing profile that is set, as the last argument.
  const AccountingReport report =
      build_accounting_ledger(log, DayRange{ymd(2024, 12, 25), ymd(2025, 1, 7)},
                              AccountingGrouping::week, kPricer, RedevanceSchedule{1000, {}}, true);
  // Weeks run from Monday to Sunday and are cut to the range at both ends: 25 to 29 December, 30
  // December to 5 January, 6 to 7 January. The middle one crosses the new year undivided.
  ASSERT_EQ(report.groups.size(), 3u);
  EXPECT_EQ(report.groups[0].start, ymd(2024, 12, 25));
  EXPECT_EQ(report.groups[0].end, ymd(2024, 12, 29));
  EXPECT_EQ(report.groups[1].start, ymd(2024, 12, 30));
  EXPECT_EQ(report.groups[1].end, ymd(2025, 1, 5));
  EXPECT_EQ(report.groups[2].start, ymd(2025, 1, 6));
  EXPECT_EQ(report.groups[2].end, ymd(2025, 1, 7));
  std::vector<std::uint8_t> order;
  for (const AccountingGroup& group : report.groups) {
    // The last byte of the id is the number given to entry(), which makes the expected order
    // readable: by surgery date, then by creation, so 3 comes before 4.
    for (const AccountingLine& line : group.rows) order.push_back(line.procedure_id.bytes()[15]);
  }
  EXPECT_EQ(order, (std::vector<std::uint8_t>{2, 5, 3, 4, 6}));

  // Procedure 2: CCAM 12345 + 0, redevance 1234.5 → 1235; 13000 received (a
  // payment before the range included): overpaid.
  const AccountingLine& two = report.groups[0].rows[0];
  EXPECT_EQ(two.total, 12345);
  EXPECT_EQ(two.redevance, 1235);
  EXPECT_EQ(two.net, 11110);
  EXPECT_EQ(two.received, 13000);
  // What is due stops at 0: 12345 − 13000 would be −655, and the surplus is not shown as a
  // negative rest.
  EXPECT_EQ(two.outstanding, 0);
  EXPECT_EQ(two.payment_status, PaymentStatus::paid);
  EXPECT_FALSE(two.billing_pending);
  // Procedure 5: no act, over-fee 5000, 6000 received: paid, billing pending.
  const AccountingLine& five = report.groups[1].rows[0];
  EXPECT_EQ(five.ccam_amount, 0);
  EXPECT_EQ(five.payment_status, PaymentStatus::paid);
  // An over-fee without any act is not a complete billing, even though the procedure is fully
  // paid.
  EXPECT_TRUE(five.billing_pending);
  // Procedure 3: acts without over-fee, unknown tariff, settled while unpaid.
  const AccountingLine& three = report.groups[1].rows[1];
  EXPECT_TRUE(three.billing_pending);
  EXPECT_TRUE(three.tariff_unknown);
  // The settled flag decides alone here: no payment was received against 12345, yet the line is
  // paid and nothing is due.
  EXPECT_EQ(three.payment_status, PaymentStatus::paid);
  EXPECT_EQ(three.outstanding, 0);
  // Procedure 4: nothing entered, nothing due, nothing received.
  EXPECT_EQ(report.groups[1].rows[1 + 1].payment_status, PaymentStatus::unpaid);

  EXPECT_EQ(report.totals.procedures, 5u);
  // Only procedures 2 and 3 have acts. The amount of procedure 3 is added although its tariff is
  // flagged unknown; the flag shows in the unpriced count instead.
  EXPECT_EQ(report.totals.ccam_amount, 2 * 12345);
  EXPECT_EQ(report.totals.over_fee, 5000);
  EXPECT_EQ(report.totals.received, 13000 + 6000);
  // Procedures 3, 4, 5 and 6 are pending; 2 is the only one with both an act and an entered
  // over-fee.
  EXPECT_EQ(report.totals.billing_pending, 4u);
  EXPECT_EQ(report.totals.unpriced, 1u);
  EXPECT_EQ(report.groups[1].totals.procedures, 3u);
  // Receipts: payments dated in the range on live procedures, whatever their surgery date.
  EXPECT_EQ(report.receipts, (AccountingReceipts{3, 3000 + 6000 + 700, 0, 6000, 700, 3000}));
}

// Without a profile the full price cannot be known. The 50000 received far exceed the over-fee of
// 2000, yet the line is only partial, and no amount is claimed as due.
TEST(AccountingLedger, WithoutProfileNothingIsOutstandingOrPaid) {
  std::vector<ProcedureEntry> log;
  log.push_back(entry(1, ymd(2025, 1, 10)));
  with_act(log.back());
  log.back().content.over_fee = 2000;
  log.back().content.payments = {payment(50000)};
  const LedgerPricer unpriced = [](const ProcedureEntry&) { return LedgerPrice{0, true}; };
  const AccountingReport report =
      build_accounting_ledger(log, DayRange{ymd(2025, 1, 1), ymd(2025, 12, 31)},
                              AccountingGrouping::year, unpriced, RedevanceSchedule{}, false);
  ASSERT_EQ(report.groups.size(), 1u);
  EXPECT_EQ(report.groups[0].end, ymd(2025, 12, 31));
  const AccountingLine& line = report.groups[0].rows[0];
  EXPECT_EQ(line.payment_status, PaymentStatus::partial);
  EXPECT_EQ(line.outstanding, 0);
  EXPECT_TRUE(line.tariff_unknown);
  EXPECT_FALSE(report.profile_set);
}

// The headings are placeholders; their number is what the export check looks at, so it comes from
// the column constants.
AccountingExportLabels french_labels() {
  AccountingExportLabels labels;
  labels.summary = {"R\u00e9capitulatif", std::vector<std::string>(kSummaryColumns, "c")};
  labels.detail = {"D\u00e9tail", std::vector<std::string>(kDetailColumns, "c")};
  labels.total_label = "Total";
  labels.complete_label = "Compl\u00e8te";
  labels.pending_label = "\u00c0 compl\u00e9ter";
  labels.payment_status_labels = {"Impay\u00e9", "Partiel", "Pay\u00e9"};
  labels.decimal_separator = ",";
  labels.date_format = "dd/mm/yyyy";
  return labels;
}

TEST(AccountingExport, LabelsAndContentsAreChecked) {
  const AccountingContents both{true, true};
  EXPECT_TRUE(check_accounting_export(french_labels(), both));
  // Three copies of valid labels, each spoiled in one way: a summary heading too few, a detail
  // heading too many, a payment status missing. Each must be refused on its own.
  std::vector<AccountingExportLabels> bad(3, french_labels());
  bad[0].summary.columns.pop_back();
  bad[1].detail.columns.push_back("x");
  bad[2].payment_status_labels.pop_back();
  for (const AccountingExportLabels& labels : bad) {
    EXPECT_EQ(check_accounting_export(labels, both).error().code, CoreErrorCode::invalidInput);
  }
  // Valid labels do not help when neither table is asked for.
  EXPECT_EQ(check_accounting_export(french_labels(), {false, false}).error().code,
            CoreErrorCode::invalidInput);
}

TEST(AccountingExport, TablesOfAMonthlyLedger) {
  std::vector<ProcedureEntry> log;
  log.push_back(entry(1, ymd(2025, 3, 10)));
  with_act(log.back());
  // The table keeps this name as entered. The quote that makes it plain text in a CSV file, as
  // '=Dupont, is no part of the cells compared here.
  log.back().content.last_name = "=Dupont";
  log.push_back(entry(2, ymd(2025, 4, 2)));
  log.back().content.over_fee = 3000;
  const DayRange range{ymd(2025, 3, 1), ymd(2025, 4, 30)};
  const AccountingExportLabels labels = french_labels();
  // The same log is run with and without a billing profile; the expected cells differ only where
  // priced() is used.
  for (bool profile : {true, false}) {
    SCOPED_TRACE(profile);
    const AccountingReport report = build_accounting_ledger(log, range, AccountingGrouping::month,
                                                            kPricer, march_change(), profile);
    const std::vector<ExportTable> tables = accounting_export_tables(report, {true, true}, labels);
    ASSERT_EQ(tables.size(), 2u);
    const ExportTable& summary = tables[0];
    EXPECT_FALSE(summary.autofilter);
    ASSERT_EQ(summary.rows.size(), 3u);
    const ExportCell empty = cell::Empty{};
    // Amounts that rest on the CCAM tariff are empty without a profile, not 0, which would read as
    // a real figure. Counts, over-fees and received sums do not need the tariff and stay.
    const auto priced = [&](std::int64_t cents) {
      return profile ? ExportCell(cell::Amount{cents}) : empty;
    };
    // March: one line at 10 % (before the change) but the month spans 10 % – 12,5 %.
    EXPECT_EQ(summary.rows[0],
              (std::vector<ExportCell>{cell::Date{ymd(2025, 3, 1)}, cell::Date{ymd(2025, 3, 31)},
                                       cell::Integer{1}, cell::Amount{0}, priced(12345),
                                       priced(12345), cell::Text{"10% \u2013 12,5%"}, priced(1235),
                                       priced(11110), cell::Amount{0}, priced(12345)}));
    // April lies wholly after the change, so its rate is a single percentage cell instead of a
    // text.
    EXPECT_EQ(summary.rows[1][6], ExportCell(cell::Percent{1250}));
    EXPECT_EQ(summary.rows[2][0], ExportCell(cell::Text{"Total"}));
    // The total line has its label in the first date column and leaves the second empty.
    EXPECT_EQ(summary.rows[2][1], empty);
    EXPECT_EQ(summary.rows[2][2], ExportCell(cell::Integer{2}));
    const ExportTable& detail = tables[1];
    EXPECT_TRUE(detail.autofilter);
    // One row per procedure and no total, unlike the summary, whose third row is the total of two
    // months.
    ASSERT_EQ(detail.rows.size(), 2u);
    EXPECT_EQ(detail.rows[0][1], ExportCell(cell::Text{"=Dupont"}));
    EXPECT_EQ(detail.rows[0][2], empty);
    // An over-fee that was never entered is empty in the detail, whereas the summary adds it up as
    // 0.
    EXPECT_EQ(detail.rows[0][3], empty);
    EXPECT_EQ(detail.rows[0][6], ExportCell(cell::Percent{1000}));
    EXPECT_EQ(detail.rows[0][9], ExportCell(cell::Text{"\u00c0 compl\u00e9ter"}));
    EXPECT_EQ(detail.rows[0][12], ExportCell(cell::Text{"Impay\u00e9"}));
    EXPECT_EQ(detail.rows[1][3], ExportCell(cell::Amount{3000}));
  }
  // An empty range: the total line alone, and a header-only detail.
  const AccountingReport none = build_accounting_ledger({}, range, AccountingGrouping::month,
                                                        kPricer, RedevanceSchedule{}, false);
  const std::vector<ExportTable> tables = accounting_export_tables(none, {true, true}, labels);
  // The summary keeps its total line even without months. Received is a plain 0 there, while the
  // CCAM total is empty because this report has no profile.
  ASSERT_EQ(tables[0].rows.size(), 1u);
  EXPECT_EQ(tables[0].rows[0][4], ExportCell(cell::Empty{}));
  EXPECT_EQ(tables[0].rows[0][9], ExportCell(cell::Amount{0}));
  EXPECT_TRUE(tables[1].rows.empty());
}

}  // namespace
}  // namespace tavrel::core::procedure_log
