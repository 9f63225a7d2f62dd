// The accounting and analytics operations through the bridge's dispatch on
// a real vault: the weekly, monthly and yearly ledgers compared field by
// field with reports worked out by hand, and every refused request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger_fixture.h"
#include "sync_reply_reader.h"

namespace tavrel::core::testing {
namespace {

using procedure_log::PaymentStatus;

// Filled by the callback in SetUpTestSuite, in the order 2, 5, 34, and read by NoSessionIsLocked.
// It is at namespace scope because the suite setup is static and runs before any test object
// exists.
std::vector<int> locked_codes;

class AccountingOperations : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Passing true gives the vault a billing profile, so the ledgers below expect profile_set and
    // priced acts. The callback's calls have to be made while no session is open, since each is
    // expected to be answered with 3.
    open_reporting_log(weekly_log(), reporting_acts(), true, [] {
      for (std::int32_t id : {2, 5, 34}) locked_codes.push_back(reply_code(call_valid(id)));
    });
  }

  // Builds a well-formed request for each operation, so that a refusal comes from the missing
  // session and not from the content.
  static std::optional<Message> call_valid(std::int32_t id) {
    switch (id) {
      case 2:
        return report(week_range());
      case 5:
        return analytics(
            bridge::AnalyticsRequest{week_range(), procedure_log::Comparison::none, {}});
      default:
        return export_call(week_range(), labels(), {true, false});
    }
  }

  static std::optional<Message> report(
      core::DateRange range,
      procedure_log::AccountingGrouping grouping = procedure_log::AccountingGrouping::week) {
    return accounting_report_call(range, grouping);
  }
  static std::optional<Message> analytics(const bridge::AnalyticsRequest& request) {
    return report_call(
        5, written([&](bridge::ReplyWriter& w) { bridge::encode_analytics_request(w, request); }));
  }
  static bridge::AccountingExportLabels labels() {
    bridge::AccountingExportLabels out;
    // The header counts matter: RefusedRequests takes one of the eleven summary headers away and
    // expects 12.
    out.summary = {"R\u00e9capitulatif", std::vector<std::string>(11, "c")};
    out.detail = {"D\u00e9tail", std::vector<std::string>(13, "c")};
    out.total_label = "Total";
    out.complete_label = "Compl\u00e8te";
    out.pending_label = "\u00c0 compl\u00e9ter";
    out.payment_status_labels = {"Impay\u00e9", "Partiel", "Pay\u00e9"};
    out.decimal_separator = ",";
    out.date_format = "dd/mm/yyyy";
    return out;
  }
  static std::optional<Message> export_call(core::DateRange range,
                                            const bridge::AccountingExportLabels& labels,
                                            procedure_log::AccountingContents contents) {
    return report_call(34, written([&](bridge::ReplyWriter& w) {
                         bridge::encode_accounting_export_request(
                             w, {range, procedure_log::AccountingGrouping::month,
                                 procedure_log::ExportFormat::csv, contents});
                         bridge::encode_accounting_export_labels(w, labels);
                       }));
  }
};

TEST_F(AccountingOperations, NoSessionIsLocked) {
  EXPECT_EQ(locked_codes, (std::vector<int>{3, 3, 3}));
}

// Amounts are in cents and rates in hundredths of a percent, so a rate of 1000 is 10 %. After the
// dates and texts a row holds over-fee, CCAM, total, rate, redevance, net, received and
// outstanding. For procedure 2, 5000 + 10000 = 15000, less 1000 of redevance is 14000 net, and
// 15000 less the 9000 received leaves 6000.
TEST_F(AccountingOperations, WeeklyLedgerAroundTheYearEnd) {
  using bridge::AccountingGroup;
  using bridge::AccountingRow;
  using bridge::AccountingTotals;
  // Rate 10 % everywhere; redevance = CCAM / 10.
  const AccountingRow two{id_text(2), day(2024, 12, 25), "", "", 5000, 10000, 15000, 1000, 1000,
                          14000,
                          // 6000 + 2000 + 1000 (the payment of February counts here).
                          9000, 6000, PaymentStatus::partial, false, false};
  // B priced 50.00; the absent act makes the tariff unknown.
  const AccountingRow three{
      id_text(3), day(2024, 12, 29),     "",   "",  std::nullopt, 5000, 5000, 1000, 500, 4500, 0,
      5000,       PaymentStatus::unpaid, true, true};
  // Settled although 3000 of 7000 was received, so outstanding is 0 and not 4000. Having no act
  // makes its CCAM and redevance 0 but does not mark it unpriced.
  const AccountingRow four{
      id_text(4), day(2024, 12, 30),   "",   "",   7000, 0, 7000, 1000, 0, 7000, 3000,
      0,          PaymentStatus::paid, true, false};
  // Due 50.00 + 49.99 = 99.99, 100.00 received: paid.
  const AccountingRow six{
      id_text(6), day(2025, 1, 5),     "",    "",   4999, 5000, 9999, 1000, 500, 9499, 10000,
      0,          PaymentStatus::paid, false, false};
  // A recorded over-fee of 0 is not a missing one: billing counts as complete here, while
  // procedure 3 with std::nullopt is pending.
  const AccountingRow five{
      id_text(5), day(2025, 1, 5),       "",    "",   0, 10000, 10000, 1000, 1000, 9000, 0,
      10000,      PaymentStatus::unpaid, false, false};
  const AccountingRow eight{
      id_text(8), day(2025, 1, 7),       "",    "",   0, 10000, 10000, 1000, 1000, 9000, 0,
      10000,      PaymentStatus::unpaid, false, false};
  // procedures, over-fees, CCAM, total, redevance, net, received,
  // outstanding, to collect, billing pending, unpriced.
  const AccountingTotals first{2, 5000, 15000, 20000, 1500, 18500, 9000, 11000, 2, 1, 1};
  // Outstanding is summed row by row, not derived from the other totals: 26999 - 13000 is 13999,
  // but the 4000 short on the settled 4 is dropped and the 1 too much on 6 offsets nothing, which
  // leaves the 10000 of 5.
  const AccountingTotals second{3, 11999, 15000, 26999, 1500, 25499, 13000, 10000, 1, 1, 0};
  const AccountingTotals third{1, 0, 10000, 10000, 1000, 9000, 0, 10000, 1, 0, 0};
  const AccountingTotals all{6, 16999, 40000, 56999, 4000, 52999, 22000, 31000, 4, 2, 1};
  bridge::AccountingReport expected;
  expected.range = week_range();
  expected.grouping = procedure_log::AccountingGrouping::week;
  expected.profile_set = true;
  // The received total and the receipts total below are both 22000 by coincidence. Received
  // follows the listed procedures, so it includes the 1000 paid for 2 in February; receipts follow
  // payment dates, so they include instead the 1000 paid for 1, a procedure dated before the
  // range.
  expected.totals = all;
  expected.min_redevance_rate = 1000;
  expected.max_redevance_rate = 1000;
  // Dated 12-25..01-07 on live procedures: 1000 (1), 6000 and 2000 (2),
  // 3000 (4), 10000 (6); not the deleted 7's, nor 2's of February.
  expected.receipts = {5, 22000, 16000, 2000, 3000, 1000};
  // Weeks run Monday to Sunday and are cut to the range: the first group starts on Wednesday 25
  // December and the last ends on Tuesday 7 January. The middle week crosses into 2025 unsplit. On
  // 5 January, 6 precedes 5 because it was created first.
  expected.groups = {
      AccountingGroup{day(2024, 12, 25), day(2024, 12, 29), first, 1000, 1000, {two, three}},
      AccountingGroup{day(2024, 12, 30), day(2025, 1, 5), second, 1000, 1000, {four, six, five}},
      AccountingGroup{day(2025, 1, 6), day(2025, 1, 7), third, 1000, 1000, {eight}},
  };
  EXPECT_EQ(report(week_range()), success_reply(expected, &bridge::encode_accounting_report));
}

TEST_F(AccountingOperations, MonthlyAndYearlyLedgersOverTwoMonths) {
  using bridge::AccountingGroup;
  using bridge::AccountingRow;
  using bridge::AccountingTotals;
  // 2024-12-01..2025-01-31 at 10 %: by month and by year alike, December
  // then January. The rows of the weekly ledger plus 1 (12-24) and 9 (01-08).
  // 1: B at 50.00, no over-fee (billing pending), 10.00 received: partial.
  const AccountingRow one{id_text(1),
                          day(2024, 12, 24),
                          "",
                          "",
                          std::nullopt,
                          5000,
                          5000,
                          1000,
                          500,
                          4500,
                          1000,
                          4000,
                          PaymentStatus::partial,
                          true,
                          false};
  const AccountingRow two{
      id_text(2), day(2024, 12, 25),      "",    "",   5000, 10000, 15000, 1000, 1000, 14000, 9000,
      6000,       PaymentStatus::partial, false, false};
  const AccountingRow three{
      id_text(3), day(2024, 12, 29),     "",   "",  std::nullopt, 5000, 5000, 1000, 500, 4500, 0,
      5000,       PaymentStatus::unpaid, true, true};
  const AccountingRow four{
      id_text(4), day(2024, 12, 30),   "",   "",   7000, 0, 7000, 1000, 0, 7000, 3000,
      0,          PaymentStatus::paid, true, false};
  const AccountingRow six{
      id_text(6), day(2025, 1, 5),     "",    "",   4999, 5000, 9999, 1000, 500, 9499, 10000,
      0,          PaymentStatus::paid, false, false};
  const AccountingRow five{
      id_text(5), day(2025, 1, 5),       "",    "",   0, 10000, 10000, 1000, 1000, 9000, 0,
      10000,      PaymentStatus::unpaid, false, false};
  const AccountingRow eight{
      id_text(8), day(2025, 1, 7),       "",    "",   0, 10000, 10000, 1000, 1000, 9000, 0,
      10000,      PaymentStatus::unpaid, false, false};
  // 9: A at 100.00, no over-fee.
  const AccountingRow nine{id_text(9),
                           day(2025, 1, 8),
                           "",
                           "",
                           std::nullopt,
                           10000,
                           10000,
                           1000,
                           1000,
                           9000,
                           0,
                           10000,
                           PaymentStatus::unpaid,
                           true,
                           false};
  // December: over-fees 5000 + 7000; CCAM 5000 + 10000 + 5000; totals
  // 5000 + 15000 + 5000 + 7000; redevance 500 + 1000 + 500; received
  // 1000 + 9000 + 3000; outstanding 4000 + 6000 + 5000; to collect 1, 2, 3;
  // billing pending 1, 3, 4; unpriced 3.
  const AccountingTotals december{4, 12000, 20000, 32000, 2000, 30000, 13000, 15000, 3, 3, 1};
  // January: over-fees 4999; CCAM 5000 + 3 × 10000; totals 9999 + 3 × 10000;
  // redevance 500 + 3 × 1000; received 10000; outstanding 3 × 10000; to
  // collect 5, 8, 9; billing pending 9.
  const AccountingTotals january{4, 4999, 35000, 39999, 3500, 36499, 10000, 30000, 3, 1, 0};
  const AccountingTotals all{8, 16999, 55000, 71999, 5500, 66499, 23000, 45000, 6, 4, 1};
  const core::DateRange range{day(2024, 12, 1), day(2025, 1, 31)};
  // Month and year give the same groups because the range holds one month of each year and a year
  // group is cut to the range: 2024 starts on 1 December, not 1 January.
  for (const auto grouping :
       {procedure_log::AccountingGrouping::month, procedure_log::AccountingGrouping::year}) {
    SCOPED_TRACE(static_cast<int>(grouping));
    bridge::AccountingReport expected;
    expected.range = range;
    expected.grouping = grouping;
    expected.profile_set = true;
    expected.totals = all;
    expected.min_redevance_rate = 1000;
    expected.max_redevance_rate = 1000;
    // The same payments as the weekly ledger's: 2's of February is out.
    expected.receipts = {5, 22000, 16000, 2000, 3000, 1000};
    expected.groups = {
        AccountingGroup{
            day(2024, 12, 1), day(2024, 12, 31), december, 1000, 1000, {one, two, three, four}},
        AccountingGroup{
            day(2025, 1, 1), day(2025, 1, 31), january, 1000, 1000, {six, five, eight, nine}},
    };
    EXPECT_EQ(report(range, grouping), success_reply(expected, &bridge::encode_accounting_report));
  }
}

// Reads the reply by hand as far as the overall lowest and highest rates; the groups that follow
// them are left unread.
TEST_F(AccountingOperations, MonthAndYearGroupsCarryTheirRateSpans) {
  const auto reply =
      report({day(2024, 12, 1), day(2025, 3, 31)}, procedure_log::AccountingGrouping::year);
  // A refusal has to end the test here, since the reads below dereference the reply and rely on
  // the success layout.
  ASSERT_EQ(reply_code(reply), -1);
  // An empty March beyond the log still spans both redevance rates.
  ReplyReader reader(*reply);
  reader.action();
  for (int i = 0; i < 6; ++i) reader.u32();  // range
  reader.u32();                              // grouping
  reader.boolean();
  // The totals start here: a procedure count, seven amounts from over-fees to outstanding, then
  // three counts. Each skip must match the encoded width, or the rates would be read from the
  // wrong offset.
  reader.u32();
  for (int i = 0; i < 7; ++i) reader.i64();
  for (int i = 0; i < 3; ++i) reader.u32();
  const std::uint16_t low = static_cast<std::uint16_t>(reader.u8() | reader.u8() << 8);
  const std::uint16_t high = static_cast<std::uint16_t>(reader.u8() | reader.u8() << 8);
  EXPECT_EQ(low, 1000);
  // 1250 is 12.5 %, a rate that the December and January ledgers, at 1000 throughout, do not
  // reach.
  EXPECT_EQ(high, 1250);
}

// Three outcomes are told apart: 13 for a range that cannot be used, 12 for content that decodes
// but is not acceptable, and -2 for a body that fails to decode.
TEST_F(AccountingOperations, RefusedRequests) {
  const core::DateRange bad_dates[] = {
      {day(2025, 2, 30), day(2025, 3, 1)},       // 30 February
      {day(2025, 3, 2), day(2025, 3, 1)},        // the end before the start
      {day(2101, 1, 1), day(2101, 1, 31)},       // after the stored years
      {day(67536, 1, 1), day(67536, 1, 31)},     // 2000 once narrowed to 16 bits
      {day(-32767, 1, 1), day(-32767, 12, 31)},  // the calendar's first year
      {day(32767, 10, 1), day(32767, 12, 31)},   // and its last quarter
  };
  for (const core::DateRange& range : bad_dates) {
    SCOPED_TRACE(range.start.year);
    EXPECT_EQ(reply_code(report(range)), 13);
    EXPECT_EQ(reply_code(export_call(range, labels(), {true, true})), 13);
    // A comparison needs a second range derived from the first, and for year -32767 that would
    // fall before the calendar begins, so the refusal has to hold with a comparison too.
    for (auto comparison :
         {procedure_log::Comparison::previousYear, procedure_log::Comparison::previousPeriod}) {
      EXPECT_EQ(reply_code(analytics({range, comparison, {}})), 13);
    }
  }
  bridge::AccountingExportLabels ten = labels();
  ten.summary.headers.pop_back();
  EXPECT_EQ(reply_code(export_call(week_range(), ten, {true, true})), 12);
  EXPECT_EQ(reply_code(export_call(week_range(), labels(), {false, false})), 12);

  using procedure_log::FilterDimension;
  // Each of the three filters names a dimension without a usable value for it: text that is not an
  // identifier, a display label with no status, and nothing at all.
  const procedure_log::CrossFilter not_uuid{FilterDimension::act, "A1", {}, {}, {}, {}, {}, {}, {}};
  const procedure_log::CrossFilter no_payment{
      FilterDimension::payment, {}, "Payé", {}, {}, {}, {}, {}, {}};
  const procedure_log::CrossFilter no_bracket{
      FilterDimension::feeBracket, {}, {}, {}, {}, {}, {}, {}, {}};
  for (const auto& filter : {not_uuid, no_payment, no_bracket}) {
    EXPECT_EQ(reply_code(analytics({week_range(), procedure_log::Comparison::none, {filter}})), 12);
  }
  // A dimension past the last one fails while decoding.
  Message request = written([&](bridge::ReplyWriter& w) {
    // Written field by field because the dimension must be a number outside the enumeration. The
    // order is that of the request: range, comparison, filter count, filters.
    bridge::encode_date_range(w, week_range());
    w.write_u32(0);  // no comparison
    w.write_u32(1);  // one filter
    w.write_u32(11);
    // One absent marker for each of the filter's eight members after the dimension, which leaves
    // the dimension as the one thing wrong with the body.
    for (int field = 0; field < 8; ++field) w.write_u8(0);
  });
  const auto decoded = report_call(5, request);
  EXPECT_EQ(reply_code(decoded), -2);
  ASSERT_TRUE(decoded);
  // With value_or, a missing failure text becomes an empty string and fails the expectation
  // instead of being read from an empty optional.
  EXPECT_NE(failure_text(*decoded).value_or("").find("FilterDimension: 11"), std::string::npos);
}

}  // namespace
}  // namespace tavrel::core::testing
