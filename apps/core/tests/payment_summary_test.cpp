/*
 * Checks how a CCAM amount, an over-fee, a list of payments and the settled flag become a payment
 * record. Each table case goes through summarize_payments to an internal PricingSummary, which
 * payment_summary then turns into the record to compare and payment_status into a status. A
 * separate test pushes the received sum past the 64-bit limit.
 */
#include "modules/procedure_log/domain/payment_summary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "entry_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::payment;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct SummaryCase {
  const char* name;
  std::optional<std::int64_t> ccam;
  std::optional<std::int64_t> over_fee;
  std::vector<EntryPayment> payments;
  bool settled;
  // Expected bridge record.
  PaymentSummary expected;
};

// Takes the values in the order of the record's fields. over_fee is a plain number because an
// absent one is reported as 0, while total and balance stay empty without a CCAM amount. balance
// may be negative but outstanding may not: 15500 received on 15000 gives -500 and 0.
PaymentSummary summary(std::optional<std::int64_t> ccam, std::int64_t over_fee,
                       std::optional<std::int64_t> total, std::int64_t received,
                       std::optional<std::int64_t> balance, std::int64_t outstanding, bool settled,
                       PaymentStatus status, std::vector<PaymentSuggestion> suggestions) {
  return PaymentSummary{ccam,     over_fee, total,
                        received, balance,  outstanding,
                        settled,  status,   std::move(suggestions)};
}

// A chip offers what is left for its kind, capped by the balance when there is one: after 12000
// paid as ccam on 15000 due, the over-fee of 5000 is offered as 3000. A chip without kind for the
// whole balance appears only if no other chip equals it. Settling removes the chips and the
// outstanding amount but leaves the balance as computed.
TEST(PaymentSummary, ComputesDueBalanceStatusAndSuggestions) {
  constexpr auto ccam = PaymentKind::ccam;
  constexpr auto over = PaymentKind::overFee;
  // Unless the entry is settled, paid needs both a CCAM amount and something received. So a due of
  // 0 with no payment is unpaid, and an unpriced over-fee received in full is only partial. In the
  // last case kMin - 100 stops at kMin, which leaves nothing outstanding.
  const std::vector<SummaryCase> cases = {
      {"priced, nothing paid: ccam, over-fee and whole balance",
       10000,
       5000,
       {},
       false,
       summary(10000, 5000, 15000, 0, 15000, 15000, false, PaymentStatus::unpaid,
               {{ccam, 10000}, {over, 5000}, {std::nullopt, 15000}})},
      {"ccam paid: the over-fee chip is the balance, no whole-balance chip",
       10000,
       5000,
       {payment(10000, ccam)},
       false,
       summary(10000, 5000, 15000, 10000, 5000, 5000, false, PaymentStatus::partial,
               {{over, 5000}})},
      {"a payment without kind reduces only the balance",
       10000,
       5000,
       {payment(3000)},
       false,
       summary(10000, 5000, 15000, 3000, 12000, 12000, false, PaymentStatus::partial,
               {{ccam, 10000}, {over, 5000}, {std::nullopt, 12000}})},
      {"no over-fee entered: one ccam chip equal to the balance",
       10000,
       std::nullopt,
       {},
       false,
       summary(10000, 0, 10000, 0, 10000, 10000, false, PaymentStatus::unpaid, {{ccam, 10000}})},
      {"overpaid by 500",
       10000,
       5000,
       {payment(15500, ccam)},
       false,
       summary(10000, 5000, 15000, 15500, -500, 0, false, PaymentStatus::paid, {})},
      {"priced with a due of 0 and nothing received is unpaid",
       0,
       std::nullopt,
       {},
       false,
       summary(0, 0, 0, 0, 0, 0, false, PaymentStatus::unpaid, {})},
      {"not priced, over-fee partly paid",
       std::nullopt,
       8000,
       {payment(3000, over)},
       false,
       summary(std::nullopt, 8000, std::nullopt, 3000, std::nullopt, 0, false,
               PaymentStatus::partial, {{over, 5000}})},
      {"not priced, nothing entered or received",
       std::nullopt,
       std::nullopt,
       {},
       false,
       summary(std::nullopt, 0, std::nullopt, 0, std::nullopt, 0, false, PaymentStatus::unpaid,
               {})},
      {"not priced, over-fee paid in full is still never paid",
       std::nullopt,
       8000,
       {payment(8000, over)},
       false,
       summary(std::nullopt, 8000, std::nullopt, 8000, std::nullopt, 0, false,
               PaymentStatus::partial, {})},
      {"settled with nothing received",
       10000,
       5000,
       {},
       true,
       summary(10000, 5000, 15000, 0, 15000, 0, true, PaymentStatus::paid, {})},
      {"settled and not priced",
       std::nullopt,
       8000,
       {},
       true,
       summary(std::nullopt, 8000, std::nullopt, 0, std::nullopt, 0, true, PaymentStatus::paid,
               {})},
      {"ccam overpaid by kind, over-fee left: over-fee chip capped by the balance",
       10000,
       5000,
       {payment(12000, ccam)},
       false,
       summary(10000, 5000, 15000, 12000, 3000, 3000, false, PaymentStatus::partial,
               {{over, 3000}})},
      {"CCAM total at the 64-bit bound: due and balance saturate",
       kMax,
       5000,
       {payment(100)},
       false,
       summary(kMax, 5000, kMax, 100, kMax - 100, kMax - 100, false, PaymentStatus::partial,
               {{ccam, kMax - 100}, {over, 5000}})},
      {"CCAM total at the lower bound: the balance saturates below",
       kMin,
       std::nullopt,
       {payment(100)},
       false,
       summary(kMin, 0, kMin, 100, kMin, 0, false, PaymentStatus::paid, {})},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PricingSummary internal = summarize_payments(c.ccam, c.over_fee, c.payments, c.settled);
    // Priced depends on the amount being present, not on its size: the case with a CCAM amount of
    // 0 counts as priced.
    EXPECT_EQ(internal.priced, c.ccam.has_value());
    EXPECT_EQ(payment_summary(internal), c.expected);
    // The status can be asked for on its own as well as read from the record, and the two answers
    // must agree.
    EXPECT_EQ(payment_status(internal), c.expected.status);
  }
}

TEST(PaymentSummary, ReceivedCountsEveryPaymentAndSaturates) {
  // The received sum feeds the balance and the status: a wrapped sum would
  // turn a fully paid procedure into a debt.
  const std::vector<EntryPayment> payments = {payment(kMax, PaymentKind::other, 1),
                                              payment(kMax, PaymentKind::ccam, 2),
                                              payment(5, std::nullopt, 3)};
  // The first payment alone reaches the limit, so the second kMax and the 5 must leave the sum
  // where it is. Kinds differ, and one is absent, because the sum takes them all.
  const PricingSummary internal = summarize_payments(1000, 0, payments, false);
  EXPECT_EQ(internal.received_cents, kMax);
  // The due of 1000 minus the saturated sum still fits in 64 bits, so this balance is negative
  // without saturating.
  EXPECT_EQ(payment_summary(internal).balance, 1000 - kMax);
  EXPECT_EQ(payment_summary(internal).status, PaymentStatus::paid);
}

}  // namespace
}  // namespace tavrel::core::procedure_log
